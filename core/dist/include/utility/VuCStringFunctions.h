#ifndef VUCSTRINGFUNCTIONS_H
#define VUCSTRINGFUNCTIONS_H

// Free functions over plain NUL-terminated narrow (char) and wide (wchar_t)
// strings. Lengths and counts are in units; units compare as signed values.
// The comparisons give 1 when either string is null or empty (also when both
// are empty), else -1, 0 or 1, except STRNICMP, which gives the difference
// of the first unequal folded pair.

#include <cwchar>

int WCSLEN(const wchar_t *text);
// New copies, freed with VU_FREE. WStrDup gives null for an empty string.
wchar_t *WStrDup(const wchar_t *text);
char *VU_STRDUP(const char *text);

// Copies at most n units; without a terminator among them a terminator is
// written at position n, so the destination holds n + 1 units.
wchar_t *WCSNCPY(wchar_t *destination, const wchar_t *source, int n);
wchar_t *WCSCPY(wchar_t *destination, const wchar_t *source);
wchar_t *WCSCAT(wchar_t *destination, const wchar_t *source);
wchar_t *WCSNCAT(wchar_t *destination, const wchar_t *source, int n);
wchar_t *WCSSTR(wchar_t *text, const wchar_t *sought);
wchar_t *WCSCHR(wchar_t *text, wchar_t unit);
// In-place reversal by unit (STRREV by byte: UTF-8 sequences do not survive).
wchar_t *WCSREV(wchar_t *text);
char *STRREV(char *text);

short WCSCMP(const wchar_t *first, const wchar_t *second);
short WCSNCMP(const wchar_t *first, const wchar_t *second, int n);
short WCSICMP(const wchar_t *first, const wchar_t *second);
short WCSNICMP(const wchar_t *first, const wchar_t *second, int n);
short STRICMP(const char *first, const char *second);
// Both pointers must be valid.
short STRNICMP(const char *first, const char *second, int n);

#endif
