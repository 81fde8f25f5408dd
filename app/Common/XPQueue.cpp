/*
 * Compares two UTF-8 texts for canonical equivalence by normalising both to NFD with ICU, after a
 * shortcut for byte-equal texts.
 */
#include "XPQueue.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

bool canonicallyEqualStrings(const std::string& a, const std::string& b) {
    if (a == b) return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // When no normalizer is available, or either normalisation fails, texts differing in bytes
    // count as unequal.
    if (U_FAILURE(status) || !nfd) return false;
    icu::UnicodeString left = nfd->normalize(icu::UnicodeString::fromUTF8(a), status);
    icu::UnicodeString right = nfd->normalize(icu::UnicodeString::fromUTF8(b), status);
    return U_SUCCESS(status) && left == right;
}
