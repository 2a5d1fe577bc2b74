// Asset-side water tools: a one-dimensional spring surface and the generator that writes the
// looping wave frames the water kinds animate ("Water/Waves/wave_<j>.png" under the data root).
#pragma once

class kxWaterSpring {
public:
    static const int max_columns = 1024;
    // A frame: every column's height, then the count.
    struct Frame {
        float heights[max_columns];
        int count = 0;
    };

    float tension = 0.025f;
    float damping = 0.025f;
    float spread = 0.25f;

    kxWaterSpring();
    // Clamped to 1 .. 1024 (one line when out of range).
    void set_count(int columns);
    int get_count() const { return count; }
    void step();
    // The speeds of the column under x and the next one, both wrapped.
    void splash(float x, float speed);
    float get_height(int column) const { return height[column]; }
    float get_speed(int column) const { return speed[column]; }
    void copy_heights(Frame& frame) const;
    // frame = weight x frame + (1 - weight) x other
    static void blend(Frame& frame, const Frame& other, float weight);

private:
    float target[max_columns];
    float height[max_columns];
    float speed[max_columns];
    int count = max_columns;
};

class kxWaveSettings {
public:
    int frame_count = 128;
    int height = 5;
    int width = 480;
    int components = 1;
};

class kxWaveGenerator {
public:
    // The frames' column heights before drawing (n of them, cross-faded).
    static bool make_spring_frames(const kxWaveSettings& settings, kxWaterSpring::Frame* frames);
    static bool generate_spring_frames(const kxWaveSettings& settings);
    static bool generate_sine_frames(const kxWaveSettings& settings);
    // Draws one frame's heights into a width x height RGBA buffer.
    static void draw_frame(const float* heights, int width, int height, bool sine, unsigned char* pixels);
};
