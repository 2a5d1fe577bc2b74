// The script interpreter: runs one compiled script line by line on the progress and a room,
// with integer and Object variables in nested scopes, if / else if / else and while lines,
// sub-scripts, and the immediate commands. A blocking do_ command stops it and step returns
// that command's request record; the owner steps it again with the outcome.
//
// Scopes are built as scripts first open them (about 11 KB each, a runner holds room for ten):
// create runners on the heap.
#pragma once

#include <cstring>

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxDataListFixed.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxString.h"
#include "game/kxHeldSumReport.h"
#include "game/kxScriptRequest.h"
#include "game/kxScriptScope.h"

class kxGameProgress;
class kxScript;
class kxScriptRoom;

class kxScriptRunner : private kxHeldSumReport {
public:
    static const int max_scopes = 10;
    static const int max_depth = 4;
    // Lines one step may run before the script is ended (a loop that never ends).
    static const int default_line_budget = 1000000;
    // The longest fade a script may ask for: a minute.
    static const int max_fade_frames = 3600;

    kxScriptRunner();
    kxScriptRunner(const kxScriptRunner&) = delete;
    kxScriptRunner& operator=(const kxScriptRunner&) = delete;

    // Clears every scope and stands before the script's first line. A null script gives a
    // runner whose step returns null at once; the room may be null.
    void start(kxGameProgress* progress, kxScriptRoom* room, const kxScript* script);
    // Runs to the next blocking command (its record) or the end of the script (null). The
    // result is the previous request's outcome, stored when that line assigned it.
    kxScriptRequest* step(int result);

    void set_line_budget(int lines) { line_budget = lines; }

    // ---- the pieces, also used by the command families ----
    int evaluate(const kxString& token);
    bool evaluate_condition(const kxStringList& tokens, int first);
    int run_value_command(const kxString& token);
    void run_state_command(const kxString& token);
    void run_sound_or_debug_command(const kxString& token);
    // Null when the command is passed over (its Object missing).
    kxScriptRequest* build_request(const kxString& token);

    // ---- inspection ----
    kxScriptScope* get_current_scope() { return current; }
    int get_depth() const { return depth; }
    int get_free_scope_count() const { return max_scopes - scopes.get_count(); }
    kxScriptDialogueRequest& get_dialogue_request() { return dialogue; }
    kxScriptSelectionRequest& get_selection_request() { return selection; }
    kxScriptSpeechBubbleRequest& get_speech_bubble_request() { return speech_bubble; }
    kxScriptInfoBoxRequest& get_info_box_request() { return info_box; }
    kxScriptMovementRequest& get_movement_request() { return movement; }
    kxScriptPlainRequest& get_plain_request() { return plain; }

private:
    struct Level {
        const kxScript* script = nullptr;
        int line = -1;          // saved position of the caller while a sub-script runs
        int blocks = 0;         // block scopes open in this level
        kxScriptScope* base = nullptr;
    };

    // A compiled line cut into tokens, kept while the same script runs (a loop's lines are
    // cut once); a one-token line also keeps which command family its word belongs to.
    struct CachedLine {
        const kxScript* script = nullptr;
        int line = -1;
        unsigned generation = 0;
        int family = 0;
        kxStringList tokens;
    };
    static const int line_cache_size = 32;
    const CachedLine& cut_line(int line);

    // False ends the script.
    bool run_line(const kxString& line, const CachedLine& cut, kxScriptRequest*& request);
    bool open_block();
    bool close_block();
    void close_level_blocks();
    void skip_block();
    bool call_sub_script(const kxString& token);
    void assign(const kxStringList& t, kxScriptRequest*& request);
    void store_result(int result);
    bool has_room(const char* word);
    int object_state_value(const kxStringList& args, int field, const char* word);
    void object_state_command(const kxStringList& args, int field, const char* word);
    void sprites_command(const kxStringList& args);
    // The call's arguments, in a list of its own for every nesting level; null when the
    // levels are used up. end_call gives the level back.
    kxStringList* begin_call(const kxString& token, kxString& name);
    void end_call() { --call_nesting; }
    int value_command(const kxString& name, const kxStringList& args);
    void state_command(const kxString& name, const kxStringList& args);
    void sound_or_debug_command(const kxString& name, const kxStringList& args);
    kxScriptRequest* request_command(const kxString& name, const kxStringList& args);
    int value_arg(const kxStringList& args, int i);
    const char* name_arg(const kxStringList& args, int i, kxString& out);

    // Values of the running script checked where they enter the game. Each fault is one line,
    // "ERROR <file>: script <name> <id>: <command> <what> <value> ...", at most once a second
    // for each command and what.
    // v held to lo..hi: "... lies outside <lo> to <hi>, <bound> used" and the nearest bound.
    int bounded(long long v, int lo, int hi, const kxString& command, const char* what);
    // v within lo..hi; otherwise "... lies outside <lo> to <hi>, skipped" and false.
    bool within(int v, int lo, int hi, const kxString& command, const char* what);
    // found, or "... is none of <whose> <things>, <outcome>" and false.
    bool names_one(bool found, int v, const kxString& command, const char* what, const char* things,
                   const char* whose = "the game's", const char* outcome = "skipped");
    // A name a window lays out every frame held to kxDataReport::name_max bytes (a character
    // that would be split goes whole): "... <what> of <n> bytes cut at 256".
    void cut_name(kxString& text, const kxString& command, const char* what);
    // The names of the request just read, cut as above.
    void cut_names(kxScriptRequest& r, const kxString& command);
    // The list indices in an Object's keys ("dynamic[<i>]", "sprite[<j>]", "mover[<k>]") that a
    // request reads, each checked against its list; a key outside is not read.
    void check_indices(const kxScriptObject& o, const kxString& command);
    // The object a bubble or box points at, and each mover's character and type, looked up in
    // the room; the actor stands in for one the room lacks, a mover of no known type moves nothing.
    void check_ids(const kxScriptObject& o, const kxString& command);
    void report(const kxString& command, const char* what, const char* format, ...)
        __attribute__((__format__(__printf__, 4, 5)));
    void report_line(const kxString& command, const char* what, const std::string& body);
    // A sum of the progress held while a state word acts: the line names the script.
    void report_held_sum(const char* word, const char* what, const std::string& text) override;
    void end_script();

    kxDataListFixed<kxScriptScope, max_scopes> scopes;
    kxScriptScope* current = nullptr;
    kxGameProgress* progress = nullptr;
    kxScriptRoom* room = nullptr;
    Level levels[max_depth];
    int depth = 0;
    int position = -1;  // -1 before the first line
    int line_budget = default_line_budget;

    kxScriptDialogueRequest dialogue;
    kxScriptSelectionRequest selection;
    kxScriptSpeechBubbleRequest speech_bubble;
    kxScriptInfoBoxRequest info_box;
    kxScriptMovementRequest movement;
    kxScriptPlainRequest plain;

    CachedLine line_cache[line_cache_size];
    unsigned generation = 0;

    // scratch, kept to spare allocations
    static const int max_call_nesting = 16;
    kxStringList call_args[max_call_nesting];
    int call_nesting = 0;
    kxDataListDynamic<int, 64> condition_codes;
    kxString scratch_name, scratch_text;
};

// Text of known length against a literal, without walking it twice.
template <int N>
inline bool kx_script_text_is(const char* text, int length, const char (&literal)[N]) {
    return length == N - 1 && memcmp(text, literal, N - 1) == 0;
}
template <int N>
inline bool kx_script_text_is(const kxString& text, const char (&literal)[N]) {
    return kx_script_text_is(text.get_chars(), text.get_length(), literal);
}

// A script error: to the debug console and to standard output through the data reporter, where a
// message that repeats (a script run every frame) prints at most once a second, keyed by its
// text's address. The forms with a number or a text append it to the head (the text shown on
// standard output as a data line shows a name: cut at 256 bytes, control bytes as '?').
void kx_script_error(const char* text);
void kx_script_error(const char* head, int n);
void kx_script_error(const char* head, const kxString& rest);

// f() has no argument, f(a,,b) three, f(a,g(b,c)) two; a missing ")" ends at the token's end.
void parse_script_call(const kxString& token, kxString& name, kxStringList& args);
// Leading and trailing double quotes off an argument that begins and ends with one.
void unquote_script_text(const kxString& text, kxString& out);
bool is_value_word(const kxString& token);
bool is_state_word(const kxString& token);
bool is_sound_or_debug_word(const kxString& token);
bool is_request_word(const kxString& token);
