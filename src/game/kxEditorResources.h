// The interface graphics of the two editors: one atlas with its texture and one sprite font.
// Loaded by the state manager before the states are initialised, from "editor.xml" or from its
// binary cache "Bin/editor.bin".
#pragma once

#include "render/kxSpriteDataContainer.h"
#include "render/kxSpriteFont.h"
#include "render/kxTexture.h"

class kxBinaryFile;
class kxXmlNode;

class kxEditorResources {
public:
    kxEditorResources() = default;
    kxEditorResources(const kxEditorResources&) = delete;
    kxEditorResources& operator=(const kxEditorResources&) = delete;

    // The configuration's binary flag picks the cache or the XML file.
    void load();
    // "editor.xml" whatever the flag says: what the cache is built from.
    void load_source();
    // graphics (texture, sprite: paths under the data root), then font.
    void load_xml(const kxXmlNode& root);
    // atlas, font, texture
    void serialize(kxBinaryFile& file);
    // Writes "Bin/editor.bin" (of resources read from editor.xml: read from the cache they have
    // no atlas or image path to write); false when it could not be written.
    bool write();

    kxSpriteDataContainer& get_sprites() { return sprites; }
    kxTexture& get_texture() { return texture; }
    kxSpriteFont& get_font() { return font; }

private:
    kxSpriteDataContainer sprites;
    kxTexture texture;
    kxSpriteFont font;
};
