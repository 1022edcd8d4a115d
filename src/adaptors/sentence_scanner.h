// Reads a text against a fixed pattern, as a bounded scanf would: "%f" reads
// a decimal number (leading blanks skipped: optional sign, digits with an
// optional decimal point, optional exponent), "%s" skips a field of at least
// one character up to the next comma, and every other pattern character must
// match exactly. Patterns are the program's own, never taken from input.
#pragma once

namespace sentence_scanner {

// Reads one decimal number at *text, advancing text past it; false (text
// unchanged) when there is none.
bool Read_Number(const char*& text, double& value);

// Matches the pattern from the start of text, storing the numbers read in
// values (at most max_values). Returns how many numbers were read before the
// first mismatch or the end of the pattern.
int Scan(const char* text, const char* pattern, double* values, int max_values);

}  // namespace sentence_scanner
