#pragma once
// The paths the self-extractor wrote in this run: a later member of the same name replaces
// what an earlier one wrote (the later member wins, as extracting with vendolux-lha and
// lhasa gives it), while files that were there before stay unless --overwrite.
#include <stddef.h>

struct written_names {
  char** slots;  // open addressing; NULL: free
  size_t capacity, count;
};

// Notes `path`; 0 when there is no memory for it.
int written_names_add(struct written_names* names, const char* path);
int written_names_has(const struct written_names* names, const char* path);
void written_names_free(struct written_names* names);
