/*
 * Runs a compiled script line by line for the game loop. start sets up the base scope and level 0;
 * each step runs lines until a command needs its owner (a window, movement, a fade...). The step
 * then returns that request and leaves position on the line. The next step passes the owner's
 * answer, which store_result writes to the variable that line assigns, and moves on. Lines are cut
 * at spaces once and cached with a family tag; run_line dispatches on the token count, while
 * blocks and sub-scripts push scopes and levels. Script errors go to the debug console and to a
 * report line limited per message.
 */
#include "game/kxScriptRunner.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/kxDataReport.h"
#include "foundation/kxMessageLimit.h"
#include "game/kxGameProgress.h"
#include "game/kxScriptList.h"
#include "game/kxScriptRoom.h"
#include "gui/kxDebugConsole.h"

namespace {

// A word to match as a prefix, with its length not counting the NUL.
struct Word {
    const char* text;
    int length;
};
// sizeof of a string literal counts its NUL, hence the - 1; the macro gives right lengths only for
// literals.
#define KX_WORD(w) {w, static_cast<int>(sizeof(w) - 1)}

template <int N>
bool begins_with_any(const char* t, int length, const Word (&words)[N]) {
    // The first-character test rejects most words cheaply, and the length test keeps memcmp inside
    // the token: "time(3)" matches "time(", while "tim" matches nothing.
    for (const Word& w : words)
        if (w.text[0] == t[0] && length >= w.length && memcmp(t, w.text, static_cast<size_t>(w.length)) == 0) return true;
    return false;
}

// The once-a-second limits of the script errors, one per message text.
struct ErrorLimit {
    const char* key = nullptr;
    kxMessageLimit limit;
};

// Slots are matched by pointer, not by text, so each distinct message pointer takes one of the 48
// slots for as long as the program runs.
kxMessageLimit& error_limit(const char* key) {
    static ErrorLimit limits[48];
    for (ErrorLimit& l : limits) {
        if (l.key == key) return l.limit;
        if (!l.key) {
            l.key = key;
            return l.limit;
        }
    }
    return limits[0].limit;  // more messages than slots: they share the first one's
}

// The limits of the lines about a script's values, one per command and what.
kxMessageLimit& value_limit(const std::string& key) {
    // Keyed by content, unlike error_limit, since these keys are built at run time.
    static struct {
        std::string key;
        kxMessageLimit limit;
    } limits[64];
    for (auto& l : limits) {
        if (l.key == key) return l.limit;
        if (l.key.empty()) {
            l.key = key;
            return l.limit;
        }
    }
    return limits[0].limit;
}

}  // namespace

void kx_script_error(const char* text) {
    kxDebugConsole::log(text);
    // its line end (some messages carry one) is not doubled
    size_t n = strlen(text);
    // For "abc\n", n becomes 3, so the printed line ends with exactly one line end.
    if (n > 0 && text[n - 1] == '\n') --n;
    kxDataReport::print_limited_as(text, error_limit(text), "%s\n", std::string(text, n).c_str());
}

void kx_script_error(const char* head, int n) {
    kxDebugConsole::log_int(head, n);
    kxDataReport::print_limited_as(head, error_limit(head), "%s%d\n", head, n);
}

void kx_script_error(const char* head, const kxString& rest) {
    kxString text(head);
    text += rest;
    kxDebugConsole::log(text.get_chars());
    // the script's text shown whole, as a data line shows a name (NUL bytes as '?')
    kxDataReport::print_line(head, &error_limit(head), kxDataReport::shown(head) + kxDataReport::shown(rest) + "\n");
}

// ---------------------------------------------------------------- words

bool is_value_word(const kxString& token) {
    static const Word words[] = {
        KX_WORD("time("),     KX_WORD("day("),          KX_WORD("weekday("),  KX_WORD("money("),    KX_WORD("variable("),
        KX_WORD("item("),     KX_WORD("visible("),      KX_WORD("position("), KX_WORD("active("),   KX_WORD("animation("),
        KX_WORD("light("),    KX_WORD("lighting("),     KX_WORD("quest("),    KX_WORD("random("),   KX_WORD("portal("),
        KX_WORD("patrol("),   KX_WORD("id("),           KX_WORD("sound("),    KX_WORD("particle("), KX_WORD("relationship("),
        KX_WORD("strength("), KX_WORD("intelligence("), KX_WORD("agility("),  KX_WORD("charisma("), KX_WORD("karma("),
        KX_WORD("quest_status(")};
    const char* t = token.get_chars();
    // Only "Color(" starts with 'C'; any other word must start with "get_".
    if (t[0] == 'C') return token.begins_with("Color(");
    if (t[0] != 'g' || strncmp(t, "get_", 4) != 0) return false;
    // The words are matched after "get_": "get_money(1)" is checked as "money(1)".
    return begins_with_any(t + 4, token.get_length() - 4, words);
}

bool is_state_word(const kxString& token) {
    static const Word words[] = {
        KX_WORD("set_time("),         KX_WORD("set_day("),           KX_WORD("set_money("),
        KX_WORD("set_variable("),     KX_WORD("set_item("),          KX_WORD("set_visible("),
        KX_WORD("set_visible_delay("), KX_WORD("set_position("),     KX_WORD("set_active("),
        KX_WORD("set_animation("),    KX_WORD("set_light("),         KX_WORD("set_lighting("),
        KX_WORD("set_emotion("),      KX_WORD("set_outfit("),        KX_WORD("set_hero_outfit("),
        KX_WORD("set_sound("),        KX_WORD("set_particle("),      KX_WORD("set_relationship("),
        KX_WORD("set_base_movement("), KX_WORD("set_strength("),     KX_WORD("set_intelligence("),
        KX_WORD("set_agility("),      KX_WORD("set_charisma("),      KX_WORD("set_karma("),
        KX_WORD("add_money("),        KX_WORD("add_variable("),      KX_WORD("add_item("),
        KX_WORD("add_relationship("), KX_WORD("add_day("),           KX_WORD("add_strength("),
        KX_WORD("add_intelligence("), KX_WORD("add_agility("),       KX_WORD("add_charisma("),
        KX_WORD("add_karma("),        KX_WORD("begin_quest("),       KX_WORD("complete_quest_status(")};
    return begins_with_any(token.get_chars(), token.get_length(), words);
}

bool is_sound_or_debug_word(const kxString& token) {
    static const Word words[] = {KX_WORD("play_music("),      KX_WORD("play_tune("),           KX_WORD("play_sound("),
                                 KX_WORD("play_loop("),       KX_WORD("stop_music("),          KX_WORD("stop_loop("),
                                 KX_WORD("auto_save("),       KX_WORD("print("),               KX_WORD("Sprites("),
                                 KX_WORD("print_variables("), KX_WORD("print_relationships("), KX_WORD("print_objects(")};
    return begins_with_any(token.get_chars(), token.get_length(), words);
}

bool is_request_word(const kxString& token) {
    static const Word words[] = {KX_WORD("do_info_box("),  KX_WORD("do_speech_bubble("), KX_WORD("do_shop("),
                                 KX_WORD("do_dialogue("),  KX_WORD("do_selection("),     KX_WORD("do_minigame("),
                                 KX_WORD("do_fade_in("),   KX_WORD("do_fade_out("),      KX_WORD("do_movement("),
                                 KX_WORD("do_teleport("),  KX_WORD("do_enter_portal("),  KX_WORD("do_computer("),
                                 KX_WORD("do_quit(")};
    return begins_with_any(token.get_chars(), token.get_length(), words);
}

// Arguments keep their quotes and spaces. Commas inside quotes or inside one inner pair of
// parentheses do not split: add_item(3,"a,b") gives name add_item and the arguments 3 and "a,b".
void parse_script_call(const kxString& token, kxString& name, kxStringList& args) {
    const char* t = token.get_chars();
    const char* open = strchr(t, '(');
    if (!open) {
        name = token;
        return;
    }
    // Everything before the first '(' is the name; a token without '(' is a name with no
    // arguments.
    name.set_chars(t, static_cast<int>(open - t));
    const char* start = open + 1;
    bool quoted = false, nested = false;
    const char* p = start;
    for (; *p; ++p) {
        const char c = *p;
        if (quoted) {
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            nested = true;
        } else if (c == ')') {
            // The first ')' outside any inner parentheses ends the argument list, and text after
            // it is ignored.
            if (!nested) break;
            nested = false;
        } else if (c == ',' && !nested) {
            // An empty argument between two commas is still appended, as an empty string.
            args.alloc()->set_chars(start, static_cast<int>(p - start));
            start = p + 1;
        }
    }
    // the closing ")" (or the token's end) adds the last argument only when it is not empty
    if (p > start) args.alloc()->set_chars(start, static_cast<int>(p - start));
}

// Only text quoted at both ends is stripped, and then every quote at each end goes: ""hi"" gives
// hi, while "hi stays "hi.
void unquote_script_text(const kxString& text, kxString& out) {
    const int n = text.get_length();
    if (n > 0 && text[0] == '"' && text[n - 1] == '"') {
        int b = 0, e = n;
        while (b < e && text[b] == '"') ++b;
        while (e > b && text[e - 1] == '"') --e;
        out.set_chars(text.get_chars() + b, e - b);
    } else {
        out = text;
    }
}

// ---------------------------------------------------------------- runner

kxScriptRunner::kxScriptRunner() { plain.reset(); }

void kxScriptRunner::start(kxGameProgress* p, kxScriptRoom* r, const kxScript* script) {
    progress = p;
    room = r;
    position = -1;
    call_nesting = 0;
    ++generation;  // the cut lines of an earlier start may be of other text
    scopes.clear();
    // The base scope of level 0; start clears all the scopes first, so this alloc takes a fresh
    // one.
    current = scopes.alloc();
    current->clear();
    for (Level& l : levels) l = Level();
    levels[0].script = script;
    levels[0].base = current;
    // With a null script, depth stays 0 and every step returns null.
    depth = script ? 1 : 0;
}

// Scopes and levels are left as they are; the next start clears them.
void kxScriptRunner::end_script() { depth = 0; }

// result answers the request returned last time and is ignored on the first step after start.
kxScriptRequest* kxScriptRunner::step(int result) {
    if (depth == 0) return nullptr;
    if (position < 0) {
        position = 0;
    } else {
        // store_result must run while position still points at the blocking line, whose tokens
        // name the variable.
        store_result(result);
        ++position;
    }
    // The budget counts the lines run in this one call, so a loop that never blocks ends with an
    // error after line_budget lines.
    int budget = line_budget;
    for (;;) {
        Level& level = levels[depth - 1];
        const kxScriptLineList& lines = level.script->lines;
        // Past the last line: the level's open blocks close, then the script ends or returns to
        // its caller.
        if (position >= lines.get_count()) {
            close_level_blocks();
            if (depth == 1) {
                end_script();
                return nullptr;
            }
            // a sub-script ended: its scope goes back and the caller goes on after its call
            kxScriptScope* base = level.base;
            current = base->parent;
            current->child = nullptr;
            scopes.remove(base);
            --depth;
            // The caller's line was set to the line after its do_script call.
            position = levels[depth - 1].line;
            continue;
        }
        if (budget-- <= 0) {
            kx_script_error("ERROR script: step limit reached.");
            end_script();
            return nullptr;
        }
        kxScriptRequest* request = nullptr;
        // run_line moves position itself, forward, back to a while, or past a skipped block; false
        // ends the script.
        if (!run_line(lines[position], cut_line(position), request)) {
            end_script();
            return nullptr;
        }
        // The position stays on the blocking line until the next step.
        if (request) return request;
    }
}

// The command group of a single-token line, chosen once when the line is cut.
enum { FAMILY_OTHER, FAMILY_SOUND_OR_DEBUG, FAMILY_STATE, FAMILY_REQUEST };

const kxScriptRunner::CachedLine& kxScriptRunner::cut_line(int line) {
    const kxScript* script = levels[depth - 1].script;
    CachedLine& c = line_cache[line % line_cache_size];
    if (c.script == script && c.line == line && c.generation == generation) return c;
    c.script = script;
    c.line = line;
    c.generation = generation;
    c.tokens.clear();
    script->lines[line].split_quoted(c.tokens, " ");
    c.family = FAMILY_OTHER;
    // Only single-token lines can be commands, since a call carries no spaces in its parentheses.
    if (c.tokens.get_count() == 1) {
        const kxString& word = c.tokens[0];
        if (is_sound_or_debug_word(word)) c.family = FAMILY_SOUND_OR_DEBUG;
        else if (is_state_word(word)) c.family = FAMILY_STATE;
        else if (is_request_word(word)) c.family = FAMILY_REQUEST;
    }
    return c;
}

// int x = do_selection(...) (four tokens) declares x holding the answer; x = do_selection(...)
// (three tokens) sets an existing x. Any other line drops the answer.
void kxScriptRunner::store_result(int result) {
    const kxScriptLineList& lines = levels[depth - 1].script->lines;
    // A line beyond the end leaves nothing to store.
    if (position >= lines.get_count()) return;
    const kxStringList& t = cut_line(position).tokens;
    if (t.get_count() == 4 && kx_script_text_is(t[0], "int") && kx_script_text_is(t[2], "=")) {
        current->add_int(t[1].get_chars(), result);
    } else if (t.get_count() == 3 && kx_script_text_is(t[1], "=")) {
        if (kxScriptInt* v = current->find_int(t[0].get_chars())) v->value = result;
    }
}

// Dispatch by token count: one token is a command or a brace, two a declaration, three an
// assignment, four a declaration with a value, and four or more starting with if, while or else if
// a condition.
bool kxScriptRunner::run_line(const kxString& line, const CachedLine& cut, kxScriptRequest*& request) {
    const kxStringList& t = cut.tokens;
    const int n = t.get_count();
    if (n == 1) {
        const kxString& word = t[0];
        if (cut.family == FAMILY_SOUND_OR_DEBUG) {
            run_sound_or_debug_command(word);
        } else if (cut.family == FAMILY_STATE) {
            run_state_command(word);
        } else if (cut.family == FAMILY_REQUEST) {
            request = build_request(word);
            if (request) return true;  // the position stays on the blocking line
        } else if (word.begins_with("return")) {
            close_level_blocks();
            position = levels[depth - 1].script->lines.get_count();
            return true;
        } else if (word.begins_with("do_script(")) {
            return call_sub_script(word);
        } else if (kx_script_text_is(word, "else")) {
            // if_taken belongs to the current scope, so this else sees the last if or else if in
            // the same block; a taken branch means the else block is skipped.
            if (current->if_taken) skip_block();
            else ++position;
            return true;
        } else if (kx_script_text_is(word, "{")) {
            return open_block();
        } else if (kx_script_text_is(word, "}")) {
            return close_block();
        }
        // Commands that ran without a request, and unknown words, just move on.
        ++position;
        return true;
    }
    if (n == 2) {
        // A declaration without a value starts at 0.
        if (kx_script_text_is(t[0], "int")) current->add_int(t[1].get_chars(), 0);
        else if (kx_script_text_is(t[0], "Object")) current->add_object(t[1].get_chars());
        else kx_script_error("ERROR script, problem at count=2: ", line);
        ++position;
        return true;
    }
    if (n == 3) {
        if (kx_script_text_is(t[1], "=")) {
            request = nullptr;
            // assign sets request only for an int variable given a request word; otherwise the
            // line is done.
            assign(t, request);
            if (request) return true;
        }
        ++position;
        return true;
    }
    if (n == 4 && kx_script_text_is(t[2], "=")) {
        if (kx_script_text_is(t[0], "int")) {
            if (is_request_word(t[3])) {
                request = build_request(t[3]);
                // A blocking request keeps position here; store_result then declares the variable
                // with the answer.
                if (request) return true;
            } else {
                const int v = evaluate(t[3]);
                current->add_int(t[1].get_chars(), v);
            }
        } else if (kx_script_text_is(t[0], "Object")) {
            // the new Object first: adding may move the scope's Objects
            kxScriptObject* o = current->add_object(t[1].get_chars());
            if (const kxScriptObject* other = current->find_object(t[3].get_chars())) o->copy_pairs(*other);
        } else {
            kx_script_error("ERROR script, problem at count=4: ", line);
        }
        ++position;
        return true;
    }
    // a condition line: four tokens or more than four
    if (n >= 4 && kx_script_text_is(t[0], "if")) {
        // Cleared first, so a following else or else if sees only this chain's outcome.
        current->if_taken = false;
        if (evaluate_condition(t, 1)) {
            current->if_taken = true;
            ++position;
        } else {
            skip_block();
        }
        return true;
    }
    if (n >= 4 && kx_script_text_is(t[0], "while")) {
        if (evaluate_condition(t, 1)) {
            // while_pending tells the next "{" to remember this line, so its closing brace jumps
            // back here to test again.
            current->while_pending = true;
            ++position;
        } else {
            // A false while skips its body, which ends the loop.
            skip_block();
        }
        return true;
    }
    // else if needs at least else, if, a, comparison and b, so its condition starts at token 2.
    if (n >= 5 && kx_script_text_is(t[0], "else") && kx_script_text_is(t[1], "if")) {
        if (current->if_taken) {
            skip_block();
        } else if (evaluate_condition(t, 2)) {
            current->if_taken = true;
            ++position;
        } else {
            skip_block();
        }
        return true;
    }
    ++position;
    return true;
}

// An int variable on the left takes precedence; otherwise the left side names an Object, or one of
// its keys after a dot.
void kxScriptRunner::assign(const kxStringList& t, kxScriptRequest*& request) {
    const kxString& left = t[0];
    const kxString& right = t[2];
    if (kxScriptInt* v = current->find_int(left.get_chars())) {
        if (is_request_word(right)) {
            request = build_request(right);
            return;
        }
        // evaluating reads variables but never adds one, so v stays where it is
        v->value = evaluate(right);
        return;
    }
    // o.text splits into the Object o and the key text; a plain o copies every pair of the Object
    // named on the right.
    const int dot = left.find(".");
    kxString name, key;
    if (dot < 0) {
        name = left;
    } else {
        name.set_chars(left.get_chars(), dot);
        key.set_chars(left.get_chars() + dot + 1, left.get_length() - dot - 1);
    }
    kxScriptObject* o = current->find_object(name.get_chars());
    // An unknown Object name is ignored without an error.
    if (!o) return;
    if (key.is_empty()) {
        if (const kxScriptObject* other = current->find_object(right.get_chars())) o->copy_pairs(*other);
        return;
    }
    const int n = right.get_length();
    // o.text = "hi" stores hi; o.flag = true stores the text true; o.n = count stores count's
    // current value as an int.
    if (n > 0 && right[0] == '"' && right[n - 1] == '"') {
        kxString text;
        unquote_script_text(right, text);
        o->set_string(key.get_chars(), text.get_chars());
    } else if (kx_script_text_is(right, "true") || kx_script_text_is(right, "false")) {
        o->set_string(key.get_chars(), right.get_chars());
    } else {
        o->set_int(key.get_chars(), evaluate(right));
    }
}

// A literal int, true or false, a value word, or else the value of a variable of the current
// scope.
int kxScriptRunner::evaluate(const kxString& token) {
    if (token.is_int()) return kx_script_leading_int(token.get_chars());
    if (kx_script_text_is(token, "true")) return 1;
    if (kx_script_text_is(token, "false")) return 0;
    // call_nesting caps value words inside other value words' arguments; past the cap the token is
    // looked up as a variable name.
    if (call_nesting < max_call_nesting && is_value_word(token)) return run_value_command(token);
    return current ? current->get_int_value(token.get_chars()) : 0;
}

// ---------------------------------------------------------------- conditions

namespace {

enum { CODE_FALSE = 0, CODE_TRUE = 1, CODE_OPEN = 2, CODE_CLOSE = 3, CODE_OR = 4, CODE_AND = 5 };

// Values joined by marks: and-chains collapse first, then any true chain makes the run true.
int reduce_condition(const int* codes, int n) {
    bool any = false, chain = true, chain_has_value = false;
    for (int i = 0; i < n; ++i) {
        const int c = codes[i];
        if (c == CODE_TRUE || c == CODE_FALSE) {
            chain = chain && c == CODE_TRUE;
            chain_has_value = true;
        } else if (c == CODE_OR) {
            any = any || (chain && chain_has_value);
            chain = true;
            chain_has_value = false;
        }
    }
    any = any || (chain && chain_has_value);
    return any ? CODE_TRUE : CODE_FALSE;
}

}  // namespace

// First pass: each comparison a op b (three tokens) becomes one true or false code; brackets and
// logic words become marks.
bool kxScriptRunner::evaluate_condition(const kxStringList& t, int first) {
    kxDataListDynamic<int, 64>& codes = condition_codes;
    codes.clear();
    const int n = t.get_count();
    for (int i = first; i < n; ++i) {
        const kxString& token = t[i];
        if (kx_script_text_is(token, "(")) {
            codes.push_back(CODE_OPEN);
        } else if (kx_script_text_is(token, ")")) {
            codes.push_back(CODE_CLOSE);
        } else if (kx_script_text_is(token, "||")) {
            codes.push_back(CODE_OR);
        } else if (kx_script_text_is(token, "&&")) {
            codes.push_back(CODE_AND);
        } else {
            // A comparison needs its operator and right value; fewer than three tokens left fail
            // the whole condition.
            if (n - i < 3) {
                kx_script_error("ERROR script: condition check is bugged.");
                return false;
            }
            const int a = evaluate(t[i]);
            const kxString& op = t[i + 1];
            const int b = evaluate(t[i + 2]);
            bool holds;
            if (kx_script_text_is(op, "==")) {
                holds = a == b;
            } else if (kx_script_text_is(op, "!=")) {
                holds = a != b;
            } else if (kx_script_text_is(op, "<")) {
                holds = a < b;
            } else if (kx_script_text_is(op, ">")) {
                holds = a > b;
            } else if (kx_script_text_is(op, "<=")) {
                holds = a <= b;
            } else if (kx_script_text_is(op, ">=")) {
                holds = a >= b;
            } else if (kx_script_text_is(op, "=")) {
                // A single = is still taken as equality, with an error line.
                kx_script_error("ERROR script: using = to compare equality. Correct form is == but still accepting code.");
                holds = a == b;
            } else {
                kx_script_error("ERROR script: wrong comparison type in condition. Setting to false.");
                return false;
            }
            codes.push_back(holds ? CODE_TRUE : CODE_FALSE);
            // Skips the operator and b; the loop's own ++i passes a.
            i += 2;
        }
    }
    // Innermost groups first: the first close mark and the last open mark before it. Walking
    // left to right with the reduced part as a stack gives the same groups in one pass.
    int* c = codes.get_data();
    // For ( T || F ) && F: at the close mark top is 4 (open T or F), the group reduces to T at
    // index 0 and top becomes 1; then and and F are pushed, and T and F reduces to false.
    const int count = codes.get_count();
    int top = 0;
    for (int i = 0; i < count; ++i) {
        if (c[i] != CODE_CLOSE) {
            c[top++] = c[i];
            continue;
        }
        int open = top - 1;
        while (open >= 0 && c[open] != CODE_OPEN) --open;
        if (open < 0) {
            // no open mark before it: the whole list is reduced
            for (int k = i; k < count; ++k) c[top++] = c[k];
            // A close mark with no open mark before it stops the walk: the rest of the codes are
            // appended and the whole list is reduced.
            return reduce_condition(c, top) == CODE_TRUE;
        }
        // An open mark directly below the close mark is an empty group, and the condition fails.
        if (open == top - 1) {
            kx_script_error("ERROR script: got () in the condition which does nothing.");
            return false;
        }
        // The reduced value replaces the open mark, and everything above it is dropped.
        c[open] = reduce_condition(c + open + 1, top - open - 1);
        top = open + 1;
    }
    // Open marks left unclosed are ignored by reduce_condition.
    if (top >= 2) return reduce_condition(c, top) == CODE_TRUE;
    // No codes at all, or a lone open mark, give false.
    return top == 1 && c[0] == CODE_TRUE;
}

// ---------------------------------------------------------------- blocks and sub-scripts

bool kxScriptRunner::open_block() {
    // alloc returns null when the scope pool is full, and the script then ends.
    kxScriptScope* s = scopes.alloc();
    if (!s) {
        kx_script_error("ERROR script: Way too nested script!");
        return false;
    }
    s->clear();
    s->parent = current;
    current->child = s;
    if (current->while_pending) {
        current->while_pending = false;
        // The line before the brace holds the while condition, so closing the block re-tests it.
        s->loop_line = position - 1;
    }
    current = s;
    // Blocks are counted per level, so a "}" cannot pop the caller's scopes and close_level_blocks
    // knows how many to drop.
    ++levels[depth - 1].blocks;
    ++position;
    return true;
}

bool kxScriptRunner::close_block() {
    Level& level = levels[depth - 1];
    // A stray "}" ends the script.
    if (level.blocks == 0) {
        kx_script_error("ERROR script: bracket closed but it was never opened.");
        return false;
    }
    kxScriptScope* closing = current;
    current = closing->parent;
    current->child = nullptr;
    // A while body jumps back to its condition; the condition either enters the body again or
    // skips it, which ends the loop.
    position = closing->loop_line >= 0 ? closing->loop_line : position + 1;
    scopes.remove(closing);
    --level.blocks;
    return true;
}

// On return or at the end of a script every open block of the level is dropped; a while body's
// loop line is ignored, so the loop does not resume.
void kxScriptRunner::close_level_blocks() {
    Level& level = levels[depth - 1];
    while (level.blocks > 0) {
        kxScriptScope* closing = current;
        current = closing->parent;
        current->child = nullptr;
        scopes.remove(closing);
        --level.blocks;
    }
}

// The block is found from the next line that is exactly "{" to its matching "}". For an if at 5
// with "{" at 6, a statement at 7 and "}" at 8, position becomes 9.
void kxScriptRunner::skip_block() {
    const kxScriptLineList& lines = levels[depth - 1].script->lines;
    const int n = lines.get_count();
    int p = position;
    while (p < n && !kx_script_text_is(lines[p], "{")) ++p;
    int open = 0;
    for (; p < n; ++p) {
        if (kx_script_text_is(lines[p], "{")) {
            ++open;
        } else if (kx_script_text_is(lines[p], "}") && --open == 0) {
            position = p + 1;
            return;
        }
    }
    if (open > 0) kx_script_error("ERROR script: Bracket not closed.\n");
    // Without a closing brace the rest of the script is skipped, so the level ends.
    position = n;
}

bool kxScriptRunner::call_sub_script(const kxString& token) {
    if (!has_room("do_script")) return false;
    kxString name;
    const kxStringList* args = begin_call(token, name);
    // A call without arguments looks for script 0.
    const int id = args ? value_arg(*args, 0) : 0;
    if (args) end_call();
    kxScriptList* list = room->get_script_list();
    const kxScript* script = list ? list->get_script(id) : nullptr;
    if (!script) {
        kx_script_error("ERROR script: Can't find sub script:", id);
        return false;
    }
    kxScriptScope* s = scopes.alloc();
    if (!s) {
        kx_script_error("ERROR script: Way too nested script!");
        return false;
    }
    s->clear();
    s->parent = current;
    current->child = s;
    current = s;
    // The caller resumes after the do_script line once the sub-script runs out of lines.
    levels[depth - 1].line = position + 1;
    // A call at the deepest level ends the script.
    if (depth == max_depth) {
        kx_script_error("ERROR script: out of sub scripts!\n");
        return false;
    }
    ++depth;
    Level& level = levels[depth - 1];
    level.script = script;
    level.line = -1;
    level.blocks = 0;
    level.base = s;
    position = 0;
    return true;
}

// ---------------------------------------------------------------- values from the script

void kxScriptRunner::report(const kxString& command, const char* what, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string body = kxDataReport::vformat(format, args);
    va_end(args);
    report_line(command, what, body);
}

// Prefixes the script's source, name and id when a script is running. The limit key is the command
// plus the what, so "do_dialogue name" and "do_dialogue answer" are limited apart.
void kxScriptRunner::report_line(const kxString& command, const char* what, const std::string& body) {
    const kxScript* script = depth > 0 ? levels[depth - 1].script : nullptr;
    std::string text;
    // body is shown already: it is added, not cut again
    if (!script) text = "ERROR script: " + body;
    else if (script->source.is_empty())
        text = kxDataReport::format("ERROR script: script %s %d: ", script->name.get_chars(), script->id) + body;
    else
        text = kxDataReport::format("ERROR %s: script %s %d: ", script->source.get_chars(), script->name.get_chars(),
                                    script->id) + body;
    kxDebugConsole::log(text.c_str());
    kxMessageLimit& limit = value_limit(std::string(command.get_chars()) + " " + what);
    kxDataReport::print_line(&limit, &limit, text + "\n");
}

void kxScriptRunner::report_held_sum(const char* word, const char* what, const std::string& text) {
    report_line(kxString(word), what, text);
}

// Clamps to the range and reports the value used: v = 300 with 0 to 255 gives 255 and the line
// "... 300 lies outside 0 to 255, 255 used".
int kxScriptRunner::bounded(long long v, int lo, int hi, const kxString& command, const char* what) {
    if (v >= lo && v <= hi) return static_cast<int>(v);
    const int bound = v < lo ? lo : hi;
    report(command, what, "%s %s %lld lies outside %d to %d, %d used", command.get_chars(), what, v, lo, hi, bound);
    return bound;
}

// Unlike bounded, nothing is clamped: a false return tells the caller to skip the value.
bool kxScriptRunner::within(int v, int lo, int hi, const kxString& command, const char* what) {
    if (v >= lo && v <= hi) return true;
    report(command, what, "%s %s %d lies outside %d to %d, skipped", command.get_chars(), what, v, lo, hi);
    return false;
}

// Reports only when found is false, and returns found so that the caller can branch on it.
bool kxScriptRunner::names_one(bool found, int v, const kxString& command, const char* what, const char* things,
                               const char* whose, const char* outcome) {
    if (!found)
        report(command, what, "%s %s %d is none of %s %s, %s", command.get_chars(), what, v, whose, things, outcome);
    return found;
}

void kxScriptRunner::cut_name(kxString& text, const kxString& command, const char* what) {
    const int n = text.get_length();
    // Text of at most name_max bytes is kept whole.
    if (n <= static_cast<int>(kxDataReport::name_max)) return;
    const int keep =
        static_cast<int>(kxDataReport::cut_length(text.get_chars(), static_cast<size_t>(n), kxDataReport::name_max));
    report(command, what, "%s %s of %d bytes cut at %d", command.get_chars(), what, n,
           static_cast<int>(kxDataReport::name_max));
    text.keep_first(keep);
}

// Only the dialogue, selection and info box records carry names that can be cut; other kinds pass
// through.
void kxScriptRunner::cut_names(kxScriptRequest& r, const kxString& command) {
    if (r.kind == kxScriptRequest::DIALOGUE) {
        auto& d = static_cast<kxScriptDialogueRequest&>(r);
        cut_name(d.name, command, "name");
        for (int g = 0; g < d.group_count; ++g) {
            cut_name(d.groups[g].set_name, command, "set name");
            for (int s = 0; s < d.groups[g].sprite_count; ++s) cut_name(d.groups[g].sprites[s].name, command, "sprite name");
        }
    } else if (r.kind == kxScriptRequest::SELECTION) {
        auto& s = static_cast<kxScriptSelectionRequest&>(r);
        for (kxString* answer : {&s.positive, &s.negative, &s.neutral, &s.special}) cut_name(*answer, command, "answer");
    } else if (r.kind == kxScriptRequest::INFO_BOX) {
        auto& i = static_cast<kxScriptInfoBoxRequest&>(r);
        // A question's two texts are its answers, while an item's are a name and a sprite.
        const char* what = i.is_question() ? "answer" : "name";
        cut_name(i.first_text, command, what);
        cut_name(i.second_text, command, what);
    }
}

// Each "[" in a key is checked against the word before it, back to the previous "." or the key's
// start; the index is reported when out of range but never changed. For
// "dynamic[2].sprite[9].name" index 2 passes and sprite index 9 is reported as outside 0 to 7.
void kxScriptRunner::check_indices(const kxScriptObject& o, const kxString& command) {
    static const struct {
        const char* list;
        int length;
        const char* what;
        int count;
    } lists[] = {{"dynamic", 7, "dynamic index", kxScriptDialogueRequest::max_groups},
                 {"sprite", 6, "sprite index", kxScriptDialogueGroup::max_sprites},
                 {"mover", 5, "mover index", kxScriptMovementRequest::max_read_movers}};
    for (int i = 0; i < o.get_pair_count(); ++i) {
        const char* key = o.get_pair(i).key.get_chars();
        for (const char* open = strchr(key, '['); open; open = strchr(open + 1, '[')) {
            const char* start = open;
            while (start > key && start[-1] != '.') --start;
            for (const auto& l : lists)
                if (open - start == l.length && memcmp(start, l.list, static_cast<size_t>(l.length)) == 0)
                    within(kx_script_leading_int(open + 1), 0, l.count - 1, command, l.what);
        }
    }
}

// For do_movement, keys ending in npc_id are checked against the room's characters and type words
// against the mover types. For any other command the "id" key must name a room object; reading its
// VISIBLE field only tests that the object exists.
void kxScriptRunner::check_ids(const kxScriptObject& o, const kxString& command) {
    if (!room) return;
    const auto ends_with = [](const kxString& key, const char* word) {
        const int n = static_cast<int>(strlen(word));
        const int at = key.get_length() - n;
        // The word must be the whole key or follow a ".": "mover[0].npc_id" matches, "xnpc_id"
        // does not.
        return at >= 0 && strcmp(key.get_chars() + at, word) == 0 && (at == 0 || key[at - 1] == '.');
    };
    for (int i = 0; i < o.get_pair_count(); ++i) {
        const kxScriptPair& pair = o.get_pair(i);
        if (kx_script_text_is(command, "do_movement")) {
            if (ends_with(pair.key, "npc_id")) {
                const int id = kx_script_leading_int(pair.value.get_chars());
                names_one(room->has_npc(id), id, command, "character", "characters", "the room's", "the actor used");
            } else if (ends_with(pair.key, "type")) {
                if (kxScriptMover::type_of(pair.value) == kxScriptMover::NONE)
                    report(command, "type", "%s type %s is none of the mover types, skipped", command.get_chars(),
                           pair.value.get_chars());
            }
        } else if (pair.key == "id") {
            const int id = kx_script_leading_int(pair.value.get_chars());
            int value = 0;
            names_one(room->get_object_value(id, kxScriptRoom::VISIBLE, value), id, command, "object", "objects",
                      "the room's", "the actor used");
        }
    }
}

// Words that need the room report the missing room and then fail.
bool kxScriptRunner::has_room(const char* word) {
    if (room) return true;
    kx_script_error("ERROR script: no room for ", kxString(word));
    return false;
}
