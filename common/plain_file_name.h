// File names that come from scripts, the console or the network: a plain name stays in the
// program's own folder.
#pragma once

// False for an empty name, one holding "..", a path separator of either kind, a blank or a
// control character: such a name could reach another folder or split into more arguments.
bool IsPlainFileName(const char* name);
