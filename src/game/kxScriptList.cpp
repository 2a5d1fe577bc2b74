#include "game/kxScriptList.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxFileCheck.h"
#include "foundation/kxStoreSizes.h"

namespace {

const char* const white_space = "\n\t\v\r\f ";

bool is_operator(int c) { return c == '<' || c == '=' || c == '>' || c == '!'; }

bool is_blank(char c) { return c != 0 && strchr(white_space, c); }

bool begins_with_any(const kxString& s, const char* const* prefixes, int n) {
    for (int i = 0; i < n; ++i)
        if (s.begins_with(prefixes[i])) return true;
    return false;
}

const char* const condition_heads[] = {"if(", "if ", "while(", "while ", "else if(", "else if "};

void add_lines(kxScriptLineList& lines, const kxStringList& parts) {
    for (const kxString& p : parts) *lines.alloc() = p;
}

// Drops every space outside quotes that a space or the end of the line follows.
void drop_doubled_spaces(const kxString& in, kxString& out) {
    out = "";
    bool quoted = false;
    const int n = in.get_length();
    for (int i = 0; i < n; ++i) {
        const char c = static_cast<char>(in[i]);
        if (quoted) {
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ' ' && (i + 1 == n || in[i + 1] == ' ')) {
            continue;
        }
        out.append_char(c);
    }
}

// Index of the ")" that closes the "(" at open, quoted text passed over; -1 when none.
int find_closing(const kxString& s, int open) {
    int depth = 0;
    bool quoted = false;
    for (int i = open; i < s.get_length(); ++i) {
        const int c = s[i];
        if (quoted) {
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

bool has_operator_outside_quotes(const kxString& s, int from, int to) {
    bool quoted = false;
    for (int i = from; i < to; ++i) {
        const int c = s[i];
        if (quoted) {
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (is_operator(c)) {
            return true;
        }
    }
    return false;
}

// Grouping parentheses around a comparison become " ( ... ) "; a call's stay attached.
void wrap_groups(const kxString& in, int from, int to, kxString& out) {
    bool quoted = false;
    for (int i = from; i < to; ++i) {
        const char c = static_cast<char>(in[i]);
        if (quoted) {
            if (c == '"') quoted = false;
            out.append_char(c);
            continue;
        }
        if (c == '"') {
            quoted = true;
            out.append_char(c);
            continue;
        }
        if (c == '(') {
            const int close = find_closing(in, i);
            if (close > i && close < to && has_operator_outside_quotes(in, i + 1, close)) {
                out += " ( ";
                out.append_chars(in.get_chars_from(i + 1), close - i - 1);
                out += " ) ";
                i = close;
                continue;
            }
        }
        out.append_char(c);
    }
}

}  // namespace

// ---------------------------------------------------------------- normalisation

void strip_script_comment(kxString& line) {
    line.trim(white_space);
    const int n = line.get_length();
    char* s = line.get_buffer();
    bool quoted = false;
    for (int i = 0; i < n; ++i) {
        if (s[i] == '"') {
            if (quoted) {
                quoted = false;
                continue;
            }
            quoted = true;
            // an unclosed quote ends the walk
            if (!strchr(s + i + 1, '"')) break;
            continue;
        }
        if (!quoted && s[i] == '\t') s[i] = ' ';
    }
    if (n < 2) return;
    if (s[0] == '/' && s[1] == '/') {
        line = "";
        return;
    }
    quoted = false;
    for (int i = 0; i + 1 < n; ++i) {
        if (s[i] == '"') quoted = !quoted;
        if (!quoted && s[i] == '/' && s[i + 1] == '/') {
            line.set_chars(line.get_chars(), i);
            line.trim(white_space);
            return;
        }
    }
}

bool is_script_condition_line(const kxString& line) {
    return begins_with_any(line, condition_heads, 6) || line == "else" || line.begins_with("else ");
}

void split_script_line(const kxString& line, kxStringList& out) {
    kxString result;
    bool quoted = false, in_parens = false;
    int previous = 0;
    const int n = line.get_length();
    for (int i = 0; i < n; previous = line[i], ++i) {
        const char c = static_cast<char>(line[i]);
        const int next = i + 1 < n ? line[i + 1] : 0;
        if (quoted) {
            result.append_char(c);
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
            result.append_char(c);
        } else if (c == ' ') {
            if (next == ' ' || next == 0 || in_parens) continue;
            result.append_char(c);
        } else if (in_parens) {
            result.append_char(c);
            if (c == ')') in_parens = false;
        } else if (c == '(') {
            result.append_char(c);
            in_parens = true;
        } else if (is_operator(c)) {
            if (previous != ' ' && !is_operator(previous)) result.append_char(' ');
            result.append_char(c);
            if (next != ' ' && next != '<' && next != '=' && next != '>') result.append_char(' ');
        } else if (c != ';') {
            result.append_char(c);
        }
    }
    result.trim(white_space);
    if (is_script_condition_line(result)) {
        split_script_condition(result, out);
        return;
    }
    *out.alloc() = result;
}

void split_script_condition(const kxString& line, kxStringList& out) {
    if (!begins_with_any(line, condition_heads, 6)) {
        // else, or else with one statement
        if (line == "else") {
            *out.alloc() = line;
            return;
        }
        *out.alloc() = "else";
        *out.alloc() = "{";
        *out.alloc() = line.get_chars_from(4);
        *out.alloc() = "}";
        return;
    }
    // pass 1: the outer parentheses go, operators get spaces, a body after the condition is kept
    kxString first;
    kxString body;
    bool quoted = false;
    int depth = 0;
    const int n = line.get_length();
    for (int i = 0; i < n; ++i) {
        const char c = static_cast<char>(line[i]);
        if (quoted) {
            first.append_char(c);
            if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            first.append_char(c);
        } else if (c == '(') {
            first.append_char(depth == 0 ? ' ' : c);
            ++depth;
        } else if (c == ')') {
            --depth;
            if (depth > 0) {
                first.append_char(c);
            } else if (depth == 0) {
                int rest = i + 1;
                while (rest < n && line[rest] == ' ') ++rest;
                if (rest < n) body = line.get_chars_from(rest);
                break;
            }
        } else if ((c == '&' || c == '|') && i + 1 < n && line[i + 1] == c) {
            first += c == '&' ? " && " : " || ";
            ++i;
        } else if (is_operator(c)) {
            first.append_char(' ');
            first.append_char(c);
            if (i + 1 < n && line[i + 1] == '=') {
                first.append_char('=');
                ++i;
            }
            first.append_char(' ');
        } else {
            first.append_char(c);
        }
    }
    // pass 2: grouping parentheses; pass 3: single spaces
    kxString wrapped;
    wrap_groups(first, 0, first.get_length(), wrapped);
    kxString condition;
    drop_doubled_spaces(wrapped, condition);
    *out.alloc() = condition;
    if (!body.is_empty()) {
        *out.alloc() = "{";
        *out.alloc() = body;
        *out.alloc() = "}";
    }
}

// ---------------------------------------------------------------- files

// A plain file within the text cap: a folder, a device or a FIFO is no script file.
static bool read_text_file(const char* path, std::string& out) {
    return kxFileCheck::read_all(path, kxFileCheck::text_cap, out) == kxFileCheck::ok;
}

void kxScriptList::load_file(const char* path) {
    std::string text;
    if (!read_text_file(path, text)) {
        kxDataReport::print("Can't open script file: %s\n", path ? path : "");
        return;
    }
    kxDataScope scope(path);
    load_text(text.data(), text.size(), path);
}

namespace {

// A header's id: a decimal number (a sign allowed) read up to the first other character, as the
// loader always has; false when it is negative or no int holds it. Text that is no number is
// id 0, as it always was.
bool read_script_id(const kxString& token, int& id) {
    const char* p = token.get_chars();
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') {
        id = 0;
        return true;
    }
    long long v = 0;
    while (*p >= '0' && *p <= '9' && v <= INT32_MAX) v = v * 10 + (*p++ - '0');
    if (token[0] == '-') v = -v;
    if (v < 0 || v > INT32_MAX) return false;
    id = static_cast<int>(v);
    return true;
}

// A number written in a line (a run of digits that does not continue a name) that no int holds.
bool has_number_past_int(const kxString& line) {
    bool quoted = false;
    const int n = line.get_length();
    for (int i = 0; i < n; ++i) {
        const int c = line[i];
        if (c == '"') quoted = !quoted;
        if (quoted || c < '0' || c > '9') continue;
        const int before = i > 0 ? line[i - 1] : ' ';
        const bool in_name = (before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z') || before == '_' ||
                             (before >= '0' && before <= '9') || before == '.';
        int end = i;
        long long v = 0;
        while (end < n && line[end] >= '0' && line[end] <= '9') {
            if (v <= INT32_MAX) v = v * 10 + (line[end] - '0');
            ++end;
        }
        if (!in_name && v > (before == '-' ? 2147483648LL : static_cast<long long>(INT32_MAX))) return true;
        i = end - 1;
    }
    return false;
}

// The literal id of a "do_script(<digits>)" call in the line, -1 when there is none.
int called_script_id(const kxString& line) {
    const char* at = strstr(line.get_chars(), "do_script(");
    if (!at) return -1;
    const char* p = at + 10;
    if (*p < '0' || *p > '9') return -1;
    long long v = 0;
    while (*p >= '0' && *p <= '9' && v <= INT32_MAX) v = v * 10 + (*p++ - '0');
    return *p == ')' && v <= INT32_MAX ? static_cast<int>(v) : -1;
}

// A body line as compiled lines: a leading "}" and a trailing "{" each become a line of their own,
// the rest is split as split_script_line splits it.
void compile_script_body_line(kxString& line, kxStringList& parts) {
    parts.clear();
    if (line.get_first_char() == '}') {
        *parts.alloc() = "}";
        kxString rest(line.get_chars_from(1));
        rest.trim(white_space);
        line = rest;
    }
    if (line.is_empty()) return;
    if (line.get_last_char() != '{') {
        split_script_line(line, parts);
        return;
    }
    if (line.get_length() > 1) {
        kxString before;
        before.set_chars(line.get_chars(), line.get_length() - 1);
        before.trim(white_space);
        split_script_line(before, parts);
    }
    *parts.alloc() = "{";
}

// One text read into a list: the script being filled and what its lines have shown so far.
class kxScriptTextReader {
public:
    kxScriptTextReader(kxDataListDynamic<kxScript, 4>& list, const char* text_source)
        : scripts(list), source(text_source) {
        for (const kxScript& s : scripts) lines_held += s.lines.get_count();
    }

    // Every line up to the end of the text or of the list's room; then the last script ends, and
    // a text without any header gets its line.
    void read(const char* text, size_t length) {
        size_t at = 0;
        while (at < length) {
            const char* start = text + at;
            const void* end = memchr(start, '\n', length - at);
            const size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - start) : length - at;
            at += n + 1;
            if (!read_line(start, n)) break;
        }
        if (current >= 0) end_script(false);
        if (headers == 0) kxDataReport::print("ERROR script: no script in %s\n", source);
    }

private:
    // One line of n bytes; false when the rest of the text is not read.
    bool read_line(const char* start, size_t n) {
        if (n > static_cast<size_t>(kxScriptList::max_line_bytes) && current >= 0) {
            pass_over_long_line(start, n);
            return true;
        }
        // a NUL ends the line's text
        const void* nul = memchr(start, 0, n);
        const ptrdiff_t kept = nul ? static_cast<const char*>(nul) - start : static_cast<ptrdiff_t>(n);
        line.set_chars(start, static_cast<int>(kept));
        strip_script_comment(line);
        if (line.is_empty()) return true;
        if (current < 0) return begin_script();
        if (waiting) {
            if (line == "{") waiting = false;
            return true;
        }
        if (line == "};") {
            end_script(true);
            return true;
        }
        compile_script_body_line(line, parts);
        if (lines_held + parts.get_count() > kxScriptList::max_lines) {
            kxDataReport::print("ERROR script: %s holds more than %d script lines, the rest are not read\n", source,
                                kxScriptList::max_lines);
            faulty = true;
            end_script(true);
            return false;
        }
        count_braces_and_check_numbers();
        add_lines(scripts[current].lines, parts);
        lines_held += parts.get_count();
        return true;
    }

    // A line no window or call could use is not worked on: its script is left out. A brace
    // opening or closing it still counts, so that no second line follows.
    void pass_over_long_line(const char* start, size_t n) {
        const kxScript& script = scripts[current];
        if (!faulty)
            kxDataReport::print("ERROR %s: script %s %d holds a line of %zu bytes, more than %d, left out\n", source,
                                script.name.get_chars(), script.id, n, kxScriptList::max_line_bytes);
        faulty = true;
        const char* b = start;
        const char* e = start + n;
        while (b < e && is_blank(*b)) ++b;
        while (e > b && is_blank(e[-1])) --e;
        if (b < e && *b == '}') --depth;
        if (e - b > 1 && e[-1] == '{') ++depth;
    }

    // A line outside any script: a header starts one, anything else is passed over. False when
    // the list holds all the scripts it can.
    bool begin_script() {
        if (!line.begins_with("script") && !line.begins_with("Script")) return true;
        ++headers;
        if (scripts.get_count() >= kxScriptList::max_scripts) {
            kxDataReport::print("ERROR script: %s holds more than %d scripts, the rest are not read\n", source,
                                kxScriptList::max_scripts);
            return false;
        }
        parts.clear();
        line.sub_str(6, -1).split_quoted(parts, " ,\t()");
        current = scripts.get_count();
        kxScript* script = scripts.alloc();
        script->lines.clear();
        script->source = source;
        script->name = parts.get_count() > 0 ? parts[0] : kxString();
        script->name.trim("\"");
        script->id = 0;
        faulty = false;
        depth = 0;
        // no id at all is id 0, as it always was; an id that is there must be one
        if (parts.get_count() > 1 && !read_script_id(parts[1], script->id)) {
            kxDataReport::print(
                "ERROR script: script %s in %s has the id %s, not one from 0 to %d; left out\n",
                script->name.get_chars(), source, parts[1].get_chars(), INT32_MAX);
            faulty = true;
        }
        waiting = !(parts.get_count() > 2 && parts[2] == "{");
        return true;
    }

    // The braces of the compiled lines, and the first number of the script that no int holds.
    void count_braces_and_check_numbers() {
        const kxScript& script = scripts[current];
        for (const kxString& p : parts) {
            if (p == "{") ++depth;
            else if (p == "}" && --depth < 0) depth = -(1 << 20);  // a block closed before it opened stays unbalanced
            if (!faulty && has_number_past_int(p)) {
                kxDataReport::print(
                    "ERROR script: script %s %d in %s holds a number past the range of an int, left out\n",
                    script.name.get_chars(), script.id, source);
                faulty = true;
            }
        }
    }

    // The script being filled ends: kept when it is whole, otherwise one line and dropped.
    void end_script(bool closed) {
        kxScript& script = scripts[current];
        const char* fault = nullptr;
        if (!closed) fault = waiting ? "never opens with \"{\"" : "is not closed by \"};\"";
        else if (depth != 0) fault = "has unbalanced braces";
        if (fault)
            kxDataReport::print("ERROR script: script %s %d in %s %s, left out\n", script.name.get_chars(),
                                script.id, source, fault);
        if (fault || faulty) {
            lines_held -= script.lines.get_count();
            scripts.set_count(current);
        }
        current = -1;
    }

    kxDataListDynamic<kxScript, 4>& scripts;
    const char* source;
    int lines_held = 0;
    int current = -1;     // index of the script being filled
    bool waiting = false;  // its header had no "{", and no "{" line came yet
    bool faulty = false;   // it is left out when it ends
    int depth = 0;         // its "{" lines less its "}" lines
    int headers = 0;
    kxString line;
    kxStringList parts;
};

// Ids an earlier script of the list has, and calls by literal id that no script answers, among
// the scripts from first on.
void report_script_id_faults(kxScriptList& list, int first, const char* source) {
    for (int i = first; i < list.get_count(); ++i) {
        const kxScript& s = list[i];
        const kxScript* first_with_id = list.get_script(s.id);
        if (first_with_id != &s)
            kxDataReport::print("ERROR %s: script %s %d has the id of script %s, which answers for it\n", source,
                                s.name.get_chars(), s.id, first_with_id->name.get_chars());
        for (const kxString& l : s.lines) {
            const int id = called_script_id(l);
            if (id >= 0 && !list.get_script(id)) {
                kxDataReport::print(
                    "ERROR script: script %s %d in %s calls do_script(%d), which is no script of its list\n",
                    s.name.get_chars(), s.id, source, id);
                break;
            }
        }
    }
}

}  // namespace

void kxScriptList::load_text(const char* text, size_t length, const char* source) {
    if (!source) source = "the text";
    const int first = scripts.get_count();
    kxScriptTextReader reader(scripts, source);
    reader.read(text, length);
    report_script_id_faults(*this, first, source);
}

kxScript* kxScriptList::get_script(int id) {
    for (kxScript& s : scripts)
        if (s.id == id) return &s;
    return nullptr;
}

kxScript* kxScriptList::get_script_by_name(const char* name) {
    for (kxScript& s : scripts)
        if (name && s.name == name) return &s;
    return nullptr;
}

// ---------------------------------------------------------------- binary cache

// id, name length, line count
static const int min_stored_script = 12;
// a line's length
static const int min_stored_line = 4;

void kxScript::serialize(kxBinaryFile& file) {
    int budget = kxScriptList::max_lines;
    serialize(file, budget);
}

void kxScript::serialize(kxBinaryFile& file, int& line_budget) {
    file.serialize_int(id);
    file.serialize_string(name);
    if (file.is_reading()) source = file.get_path();
    if (file.is_writing()) {
        int n = lines.get_count();
        file.serialize_count(n, min_stored_line);
        for (kxString& line : lines) file.serialize_string(line);
        return;
    }
    lines.clear();
    int n = 0;
    if (!file.serialize_count(n, min_stored_line)) return;
    // appended one by one: storage grows only with lines that were really there; lines past the
    // budget are read over so that the file stays in step
    kxString dropped;
    for (int i = 0; i < n && file.is_reading(); ++i) {
        if (line_budget > 0) {
            file.serialize_string(*lines.alloc());
            --line_budget;
        } else {
            file.serialize_string(dropped);
            line_budget = -1;  // spent and a line dropped, as apart from spent exactly
        }
    }
}

void kxScriptList::serialize(kxBinaryFile& file) {
    if (file.is_writing()) {
        int n = scripts.get_count();
        file.serialize_count(n, min_stored_script);
        for (kxScript& s : scripts) s.serialize(file);
        return;
    }
    if (!file.is_reading()) return;
    scripts.clear();
    int n = 0;
    if (!file.serialize_count(n, min_stored_script)) return;
    // one block for the stored number, up to the capacity; scripts past it are read into a
    // scratch script and dropped, so that the fields after the list stay in step
    const int keep = n < max_scripts ? n : max_scripts;
    if (keep > scripts.get_room()) scripts.create(keep);
    int line_budget = max_lines;
    std::unique_ptr<kxScript> scratch;
    for (int i = 0; i < n && file.is_reading(); ++i) {
        if (i < keep) {
            kxScript* s = scripts.alloc();
            s->serialize(file, line_budget);
            if (!file.is_reading()) scripts.set_count(scripts.get_count() - 1);
            continue;
        }
        if (!scratch) scratch.reset(new kxScript());
        int none = 0;
        scratch->serialize(file, none);
    }
    // only a line: what is past the limits is dropped whether the file reaches it or not
    if (file.is_reading() && (n > keep || line_budget < 0))
        kxDataReport::print("ERROR script: %s holds more than %d scripts or %d script lines, the rest are not kept\n",
                            file.get_path(), max_scripts, max_lines);
}

void kxScriptList::store_sizes(kxStoreSizes& sizes) {
    const int n = sizes.list(scripts);
    kxScript* s = scripts.get_data();
    for (int i = 0; i < n; ++i) sizes.list(s[i].lines);
}

void kxScriptList::print() const {
    for (const kxScript& s : scripts) {
        printf("==================\n");
        printf("script: %s, %d\n", s.name.get_chars(), s.id);
        for (const kxString& line : s.lines) printf("%s|\n", line.get_chars());
        printf("\n");
    }
}
