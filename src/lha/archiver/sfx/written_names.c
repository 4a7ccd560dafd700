/*
 * Keeps the set of paths in an open-addressing hash table with linear probing. Slot finds a path
 * or the free slot where it belongs, and Grow doubles the table and moves the existing pointers
 * into it. written_names_add copies each new path with strdup, and written_names_free releases
 * those copies and the table.
 */
#include "lha/archiver/sfx/written_names.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

static size_t Hash(const char* text) {
  uint64_t hash = 1469598103934665603u;  // FNV-1a
  for (; *text; ++text) hash = (hash ^ (unsigned char)*text) * 1099511628211u;
  return (size_t)hash;
}

// The slot of `path`, or the free slot where it would go.
static size_t Slot(char* const* slots, size_t capacity, const char* path) {
  // The mask works only because capacity is a power of two (64, 128, ...). The probe loop ends
  // only because add keeps the table at most half full, so a free slot always exists.
  size_t at = Hash(path) & (capacity - 1);
  while (slots[at] && strcmp(slots[at], path) != 0) at = (at + 1) & (capacity - 1);
  return at;
}

static int Grow(struct written_names* names) {
  const size_t capacity = names->capacity ? 2 * names->capacity : 64;
  char** slots = calloc(capacity, sizeof *slots);
  // On failure the old table stays in place and keeps working.
  if (!slots) return 0;
  for (size_t i = 0; i < names->capacity; ++i)
    if (names->slots[i]) slots[Slot(slots, capacity, names->slots[i])] = names->slots[i];
  free(names->slots);
  names->slots = slots;
  names->capacity = capacity;
  return 1;
}

int written_names_add(struct written_names* names, const char* path) {
  // Grows before the table would become more than half full. With capacity 64 and count 31: 2*32 =
  // 64, so no growth; with count 32: 66 > 64, so it grows to 128.
  if (2 * (names->count + 1) > names->capacity && !Grow(names)) return 0;
  const size_t at = Slot(names->slots, names->capacity, path);
  // A duplicate path is not copied again and counts as success.
  if (names->slots[at]) return 1;
  names->slots[at] = strdup(path);
  if (!names->slots[at]) return 0;
  ++names->count;
  return 1;
}

int written_names_has(const struct written_names* names, const char* path) {
  // The capacity check keeps Slot off a NULL table, as in a freshly zeroed struct.
  return names->capacity > 0 && names->slots[Slot(names->slots, names->capacity, path)] != NULL;
}

void written_names_free(struct written_names* names) {
  for (size_t i = 0; i < names->capacity; ++i) free(names->slots[i]);
  free(names->slots);
  names->slots = NULL;
  names->capacity = names->count = 0;
}
