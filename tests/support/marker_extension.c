/* A SQLite extension that only shows it was loaded: loading it writes
   "loaded" to the file named by ROVENNA_TEST_EXTENSION_MARKER, once from the
   library's constructor (as the loader maps it) and once from its entry
   point (as SQLite calls it). Tests load it to see whether a statement can
   bring native code into the process. */
#include <stdio.h>
#include <stdlib.h>

static void Mark(void) {
  const char* path = getenv("ROVENNA_TEST_EXTENSION_MARKER");
  if (path == NULL || *path == '\0') return;
  FILE* file = fopen(path, "a");
  if (file == NULL) return;
  fputs("loaded\n", file);
  fclose(file);
}

__attribute__((constructor)) static void MarkWhenMapped(void) { Mark(); }

int sqlite3_extension_init(void* db, char** error, const void* api) {
  (void)db;
  (void)error;
  (void)api;
  Mark();
  return 0;
}
