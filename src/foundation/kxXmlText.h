// The text an XML document parses, prepared in place: its lines joined and what the parser would
// build from it measured, so that a hostile file is refused before the parser (which recurses
// once per open element and takes a pool block per node) sees it.
#pragma once

#include <cstddef>

struct kxXmlTextShape {
    size_t start = 0;   // 3 when the joined text opens with a UTF-8 byte-order mark, else 0
    size_t length = 0;  // of the joined text, the mark included; a NUL follows it
    int depth = 0;      // the deepest element nesting
    long long nodes = 0;  // elements, attributes and declarations
};

// Joins the lines of text[0 .. n-1] in place: each line feed goes, with a carriage return just
// before it, and then one carriage return at the very end. text[n] must be writable. The joined
// text is walked along the parser's grammar up to where the parser would stop; the walk ends
// once depth passes depth_limit or nodes node_limit, so the figures are then only known to lie
// beyond them.
kxXmlTextShape kx_xml_prepare_text(char* text, size_t n, int depth_limit, long long node_limit);
