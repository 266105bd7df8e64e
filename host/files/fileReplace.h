// Putting a fully written temporary file in place of the file it replaces.
#pragma once

// Renames from over to, replacing it; 1 on success.
int fileReplace(const char* from, const char* to);
