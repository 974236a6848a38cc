#include "base/code_page_437_transliteration.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <map>
#include <memory>

#include "base/code_page_437.h"

namespace kinfolio {

namespace {

// The text as Unicode: well-formed UTF-8 sequences as their characters, every other byte as the
// Latin-1 letter of its value (the same reading the rest of the program gives stray bytes).
icu::UnicodeString lenientUnicode(std::string_view text) {
    icu::UnicodeString unicode;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        UChar32 character = lead;
        bool valid = length > 0 && i + length <= text.size();
        if (valid && length > 1) {
            character = lead & (0x7F >> length);
            for (size_t k = 1; k < length; ++k) {
                const auto next = static_cast<uint8_t>(text[i + k]);
                if ((next & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                character = (character << 6) | (next & 0x3F);
            }
            // Overlong forms, surrogates and values past U+10FFFF are not characters.
            const UChar32 least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            if (character < least || character > 0x10FFFF ||
                (character >= 0xD800 && character <= 0xDFFF)) {
                valid = false;
            }
        }
        if (!valid) {
            unicode.append(static_cast<UChar32>(lead));
            ++i;
            continue;
        }
        unicode.append(character);
        i += length;
    }
    return unicode;
}

// Code page 437 keeps the character: its own byte, or a control byte passed through.
int cp437ByteOf(UChar32 character) {
    if (character >= 0 && character < 32) {
        return character;
    }
    return unicodeToCp437(static_cast<char32_t>(character));
}

// A letter of another script than Latin: transliterated with its word even where the code page
// has a glyph for it, so a Greek name is not left half in Greek (α, π and Σ are in the code page,
// λ and η are not); a word all of whose letters the code page has keeps them.
bool isForeignLetter(UChar32 character) {
    if (character < 0x80 || !u_isalpha(character)) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(character, &status);
    return U_SUCCESS(status) && script != USCRIPT_LATIN && script != USCRIPT_COMMON &&
           script != USCRIPT_INHERITED;
}

const icu::Transliterator* latinTransliterator() {
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return transliterator.get();
}

// The code page 437 bytes for one run of characters the code page lacks; each run is
// transliterated once per program run.
std::string nearestBytes(const icu::UnicodeString& run) {
    thread_local std::map<icu::UnicodeString, std::string> known;  // one for each thread
    if (const auto found = known.find(run); found != known.end()) {
        return found->second;
    }
    icu::UnicodeString latin = run;
    if (const icu::Transliterator* transliterator = latinTransliterator()) {
        transliterator->transliterate(latin);
    }
    std::string bytes;
    for (int32_t i = 0; i < latin.length(); i = latin.moveIndex32(i, 1)) {
        const int byte = cp437ByteOf(latin.char32At(i));
        bytes += byte < 0 ? '?' : static_cast<char>(byte);
    }
    if (bytes.empty()) {
        bytes.push_back('?');  // a run never vanishes without a trace
    }
    known.emplace(run, bytes);
    return bytes;
}

icu::UnicodeString composed(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return text;
    }
    icu::UnicodeString result = nfc->normalize(text, status);
    return U_SUCCESS(status) ? result : text;
}

}  // namespace

Cp437Text transliterateToCp437(std::string_view utf8) {
    const icu::UnicodeString text = composed(lenientUnicode(utf8));
    Cp437Text result;
    icu::UnicodeString run;
    size_t runCharacters = 0;
    const auto endRun = [&] {
        if (run.isEmpty()) {
            return;
        }
        const std::string bytes = nearestBytes(run);
        Cp437Replacement replacement;
        run.toUTF8String(replacement.original);
        replacement.replacement = cp437ToUtf8(bytes);
        replacement.characters = runCharacters;
        result.bytes += bytes;
        result.replacements.push_back(std::move(replacement));
        run.remove();
        runCharacters = 0;
    };
    // Up to where the letters of another script from here on all have a byte of the code page:
    // such a word keeps its own bytes, and only a word that holds a letter the code page lacks
    // goes to Latin as a whole.
    int32_t heldWordEnd = 0;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 character = text.char32At(i);
        const int byte = cp437ByteOf(character);
        if (i >= heldWordEnd && isForeignLetter(character)) {
            int32_t end = i;
            bool held = true;
            for (; end < text.length() && isForeignLetter(text.char32At(end));
                 end = text.moveIndex32(end, 1)) {
                held = held && cp437ByteOf(text.char32At(end)) >= 0;
            }
            heldWordEnd = held ? end : i;
        }
        if (byte >= 0 && (!isForeignLetter(character) || i < heldWordEnd)) {
            endRun();
            result.bytes += static_cast<char>(byte);
        } else {
            run.append(character);
            ++runCharacters;
        }
    }
    endRun();
    return result;
}

}  // namespace kinfolio
