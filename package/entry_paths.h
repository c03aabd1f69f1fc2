// Entry paths and folder tokens: how an entry's FileNameN and PathN become a
// source and a target path, and how "\macrodir" and the other tokens expand.
#pragma once

#include "base/cp932_text.h"
#include "package/path_rules.h"

namespace setup {

// Both resolve functions leave `out` untouched unless the entry is resolved.
EntryStatus resolve_source_path(const char* package_path, const char* section,
                                const char* file_key, const char* source_folder,
                                char (&out)[kPathBuffer]);
// The unexpanded target path.
EntryStatus resolve_target_path(const char* package_path, const char* section,
                                const char* file_key, const char* path_key,
                                char (&out)[kPathBuffer]);
// The same from the entry's section read whole.
class SectionReader;
EntryStatus resolve_source_path(const SectionReader& entries, const char* file_key,
                                const char* source_folder, char (&out)[kPathBuffer]);
EntryStatus resolve_target_path(const SectionReader& entries, const char* file_key,
                                const char* path_key, char (&out)[kPathBuffer]);

// Rewrites the path in place. False, path unchanged, when the expanded path
// would not fit: callers treat the entry or folder as unusable.
bool expand_in_macro_folder(char (&path)[kPathBuffer], const char* editor_folder,
                            const char* macro_folder);
bool expand_tokens_only(char (&path)[kPathBuffer], const char* editor_folder,
                        const char* macro_folder);

// True when the two paths name one file: equal as text (same_path_text), or
// equal short forms of two existing files. The comparison of short forms, a
// slow folder search, is made only when `b` exists.
bool names_one_file(const char* a, const char* b);

}  // namespace setup
