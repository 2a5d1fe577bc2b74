// The debug dumps, apart from the rest of the progress: only what prints them pulls in the
// debug console.
#include <cstdio>

#include "game/kxGameProgress.h"
#include "gui/kxDebugConsole.h"

// Each variable goes out twice as "name: value", once to the debug console and once to standard
// output, reusing one line buffer across the loop; an empty list prints only the heading.
void kxGameProgress::print_variables() const {
    kxDebugConsole::log("Variable list:");
    printf("Variable list:\n");
    kxString line;
    for (const kxNamedValue& v : variables) {
        line = v.name;
        line += ": ";
        line.append_int(v.value);
        kxDebugConsole::log(line.get_chars());
        printf("%s\n", line.get_chars());
    }
}

// Walks only the first relationship_count slots of the fixed array; the standard-output heading is
// preceded by two blank lines, unlike the console one.
void kxGameProgress::print_relationships() const {
    kxDebugConsole::log("Relationships:");
    printf("\n\nRelationship variable list:\n");
    kxString line;
    for (int i = 0; i < relationship_count; ++i) {
        line = relationships[i].name;
        line += ": ";
        line.append_int(relationships[i].value);
        kxDebugConsole::log(line.get_chars());
        printf("%s\n", line.get_chars());
    }
}

void kxGameProgress::print_objects() const {
    kxDebugConsole::log("Objects:");
    printf("\n\nObjects:\n");
    // snprintf cuts the console text at 255 characters, while printf below writes the indented
    // one-field-per-line form in full.
    char text[256];
    for (const kxObjectState& s : object_states) {
        snprintf(text, sizeof(text),
                 "Object id: %d room: %d\nvisible: %d position: %d active: %d\nlight: %d sound: %d particle: %d\nanimation: %d\n",
                 s.object_id, s.room_id, s.visible, s.position, s.active, s.light, s.sound, s.particle, s.animation);
        kxDebugConsole::log(text);
        printf("Object:\n  object id: %d\n  room id: %d\n  visible: %d\n  position: %d\n  active: %d\n  light: %d\n  sound: %d\n"
               "  particle: %d\n  animation: %d\n\n",
               s.object_id, s.room_id, s.visible, s.position, s.active, s.light, s.sound, s.particle, s.animation);
    }
}

