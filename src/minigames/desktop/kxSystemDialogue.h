// What the desktop asks of the game's dialogue window: a line or a choice shown with the
// desktop's input, one frame at a time, until the player closes it. The running world hands
// the desktop its dialogue window through this.
#pragma once

class kxInputState;
class kxScriptDialogueRequest;
class kxScriptSelectionRequest;

class kxSystemDialogue {
public:
    virtual ~kxSystemDialogue() = default;
    virtual void show_line(const kxScriptDialogueRequest& request, kxInputState* input) = 0;
    virtual void open_choices(const kxScriptSelectionRequest& request, kxInputState* input) = 0;
    virtual void update() = 0;
    virtual void draw() = 0;
    virtual bool is_closed() const = 0;
    // The chosen answer, -1 for none.
    virtual int get_choice() const = 0;
};
