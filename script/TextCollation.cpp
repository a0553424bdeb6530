#include "script/TextCollation.h"

#include <cstring>
#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

namespace {

// The locale of the process; the "C"/"POSIX" environment (which ICU reads as en_US_POSIX, a
// code point order) counts as no particular culture and gets the root collation.
icu::Locale CurrentLocale()
{
    const icu::Locale& locale = icu::Locale::getDefault();
    if (std::strcmp(locale.getName(), "en_US_POSIX") == 0) {
        return icu::Locale::getRoot();
    }
    return locale;
}

// The collator of the current locale, or none when ICU cannot make one (the byte order then
// serves).
icu::Collator* CurrentCollator()
{
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(CurrentLocale(), status));
        if (U_FAILURE(status)) {
            made.reset();
        }
        return made;
    }();
    return collator.get();
}

}  // namespace

int TextCollation::Compare(std::optional<std::string_view> a, std::optional<std::string_view> b)
{
    if (!a || !b) {
        return (a ? 1 : 0) - (b ? 1 : 0);
    }
    if (*a == *b) {
        return 0;
    }
    icu::Collator* collator = CurrentCollator();
    if (collator != nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result =
            collator->compareUTF8(icu::StringPiece(a->data(), static_cast<int32_t>(a->size())),
                                  icu::StringPiece(b->data(), static_cast<int32_t>(b->size())), status);
        if (U_SUCCESS(status)) {
            return static_cast<int>(result);
        }
    }
    return a->compare(*b) < 0 ? -1 : 1;
}
