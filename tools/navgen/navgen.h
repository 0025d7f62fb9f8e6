// Turns a text list of navigation nodes and links into the bytes of a ".AI" file.
#pragma once
#include <string>

namespace navgen {

// The text's graph as ".AI" bytes; false with a message naming the line on any error.
bool Compile(const std::string& text, std::string* bytes, std::string* error);

}  // namespace navgen
