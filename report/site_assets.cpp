/*
 * Supplies the text of two website files, a style sheet and a search script, built in memory and
 * returned as strings. The style sheet is constant. The script is put together from an opening, a
 * table of base letters generated here from the code page 437 functions, and a constant body that
 * closes the function the opening began. The table comes from the program's own letter folding, so
 * the browser folds typed names by the same rules. The people searched are not in the script: it
 * reads them from window.kinfolioSearchIndex, which has to be set before it runs, or it finds
 * nobody.
 */
#include "report/site_assets.h"

#include <cstdint>
#include <string_view>

#include "base/code_page_437.h"
#include "base/letter_folding.h"

namespace kinfolio {

namespace {

// The pedigree is a grid of eight rows where box n has its parents in 2n and 2n + 1. A column that
// starts with box s gives each box 8 / s rows: a5, in the column that starts with a4, spans 2 and
// begins at row 3. On narrow screens the grid is dropped and each generation is indented by 1rem
// more; !important is needed there because the margin of "ul.pedigree .box" is the more specific
// rule. The raw string ends at the first closing bracket followed by a double quote, so the styles
// must not contain that pair.
constexpr std::string_view styleSheet = R"(:root { color-scheme: light; }
* { box-sizing: border-box; }
body { margin: 0 auto; max-width: 60rem; padding: 0 1rem 2rem; font-family: system-ui, sans-serif;
  line-height: 1.5; color: #1a1a1a; background: #fff; overflow-wrap: anywhere; }
a { color: #0645ad; }
a:visited { color: #5a2d91; }
nav.site { padding: 0.75rem 0; border-bottom: 1px solid #999; }
nav.site a { margin-right: 1.5rem; }
h1 { font-size: 1.75rem; margin: 1rem 0 0.25rem; }
h2 { font-size: 1.3rem; margin: 1.5rem 0 0.5rem; border-bottom: 1px solid #ccc; }
h3 { font-size: 1.1rem; margin: 1rem 0 0.25rem; }
h4 { font-size: 1rem; margin: 0.75rem 0 0.25rem; }
.facts { margin: 0; color: #333; }
.life, .count { color: #444; white-space: normal; }
.none { color: #555; font-style: italic; }
.damaged { color: #8b0000; font-weight: bold; }
dl.events { display: grid; grid-template-columns: max-content minmax(0, 1fr); gap: 0.25rem 1rem;
  margin: 0; }
dl.events dt { font-weight: bold; }
dl.events dd { margin: 0; }
ul, ol { padding-left: 1.5rem; }
.marriage { margin-bottom: 1rem; }
.child-marriages, .grandchildren { padding-left: 1.25rem; }
ul.surnames { columns: 14rem; padding-left: 0; list-style: none; margin: 0.25rem 0 0.75rem; }
ul.pedigree { list-style: none; padding: 0; margin: 0; display: grid;
  grid-template-columns: repeat(4, minmax(0, 1fr)); gap: 0.25rem 0.5rem; }
ul.pedigree .box { border: 1px solid #666; border-radius: 4px; padding: 0.25rem 0.5rem;
  background: #f4f4f4; align-self: center; }
.a1 { grid-column: 1; grid-row: 1 / span 8; }
.a2 { grid-column: 2; grid-row: 1 / span 4; }
.a3 { grid-column: 2; grid-row: 5 / span 4; }
.a4 { grid-column: 3; grid-row: 1 / span 2; }
.a5 { grid-column: 3; grid-row: 3 / span 2; }
.a6 { grid-column: 3; grid-row: 5 / span 2; }
.a7 { grid-column: 3; grid-row: 7 / span 2; }
.a8 { grid-column: 4; grid-row: 1; }
.a9 { grid-column: 4; grid-row: 2; }
.a10 { grid-column: 4; grid-row: 3; }
.a11 { grid-column: 4; grid-row: 4; }
.a12 { grid-column: 4; grid-row: 5; }
.a13 { grid-column: 4; grid-row: 6; }
.a14 { grid-column: 4; grid-row: 7; }
.a15 { grid-column: 4; grid-row: 8; }
form.search input[type=search] { width: 100%; max-width: 24rem; font: inherit; padding: 0.25rem; }
form.search label { display: block; }
form.search fieldset label { display: inline-block; margin-right: 1rem; }
form.search button { font: inherit; padding: 0.25rem 1rem; }
@media (max-width: 40rem) {
  ul.pedigree { display: block; }
  ul.pedigree .box { margin: 0 0 0.25rem; }
  .a2, .a3 { margin-left: 1rem !important; }
  .a4, .a5, .a6, .a7 { margin-left: 2rem !important; }
  .a8, .a9, .a10, .a11, .a12, .a13, .a14, .a15 { margin-left: 3rem !important; }
}
@media print {
  nav.site, #search, script { display: none; }
  body { max-width: none; padding: 0; font-size: 11pt; color: #000; }
  a { color: #000; text-decoration: none; }
  h2 { break-after: avoid; }
  .box, .marriage { break-inside: avoid; }
}
)";

// Each name in the index is a pair, the stored text and its folded form. A person holds the page
// number, the positions of a surname and three given names (negative for none), the link text and
// the life dates. An exact match counts in both search modes. Sound codes keep the first letter
// and three digits: SMITH gives S530, and ASHCRAFT gives A261, because H does not part the equal
// digits of S and C while a vowel would. Codes for stored names are computed once at loading.
// Results keep the order of the index, and an empty given name matches anybody.
constexpr std::string_view searchScript = R"(
  var index = window.kinfolioSearchIndex || { names: [], people: [] };
  // The digit of each letter A to Z: "0" for a vowel, which parts equal digits, "-" for H and W.
  var digits = "0123012-02245501262301-202";

  function capitalsAZ(text) {
    return text.replace(/[a-z]+/g, function (part) { return part.toUpperCase(); });
  }

  function withoutTrailingBlanks(text) {
    return text.replace(/ +$/, "");
  }

  // Each letter as its capital base letter; a letter without one in the table loses its
  // accents first, as the importer stores it.
  function folded(text) {
    var out = "";
    for (var character of text) {
      var letter = baseLetters[character];
      if (letter === undefined) {
        var bare = character.normalize("NFD").replace(/[\u0300-\u036f]/g, "");
        letter = bare.length === 1 ? baseLetters[bare] : undefined;
      }
      out += letter === undefined ? character : letter;
    }
    return out;
  }

  function soundex(foldedText) {
    var code = "";
    var previous = "0";
    for (var i = 0; i < foldedText.length && code.length < 4; ++i) {
      var letter = foldedText[i];
      if (letter < "A" || letter > "Z") {
        continue;
      }
      var digit = digits[letter.charCodeAt(0) - 65];
      if (code === "") {
        code = letter;
        previous = digit === "-" ? "0" : digit;
        continue;
      }
      if (digit === "-") {
        continue;
      }
      if (digit !== "0" && digit !== previous) {
        code += digit;
      }
      previous = digit;
    }
    return code === "" ? "" : (code + "000").slice(0, 4);
  }

  var codes = index.names.map(function (name) { return soundex(name[1]); });

  function query(text, how) {
    var trimmed = withoutTrailingBlanks(text);
    var foldedText = folded(trimmed);
    return { same: capitalsAZ(trimmed), folded: foldedText, code: soundex(foldedText), how: how };
  }

  // For each stored name, whether it is like the typed text.
  function namesLike(q) {
    return index.names.map(function (name, number) {
      if (name[0] === q.same) {
        return true;
      }
      if (q.how === "part") {
        return name[1].indexOf(q.folded) >= 0;
      }
      return q.code !== "" && codes[number] === q.code;
    });
  }

  function isLike(like, number) {
    return number >= 0 && like[number];
  }

  function find(surname, given, how) {
    var surnames = namesLike(query(surname, how));
    var anyGiven = withoutTrailingBlanks(given) === "";
    var givens = anyGiven ? [] : namesLike(query(given, how));
    return index.people.filter(function (person) {
      if (!isLike(surnames, person[1])) {
        return false;
      }
      return anyGiven || isLike(givens, person[2]) || isLike(givens, person[3]) ||
        isLike(givens, person[4]);
    });
  }

  function show(found) {
    var list = document.getElementById("search-results");
    var status = document.getElementById("search-status");
    list.textContent = "";
    for (var person of found) {
      var item = document.createElement("li");
      var link = document.createElement("a");
      link.href = "people/" + person[0] + ".html";
      link.textContent = person[5];
      item.appendChild(link);
      if (person[6] !== "") {
        var life = document.createElement("span");
        life.className = "life";
        life.textContent = person[6];
        item.appendChild(document.createTextNode(" "));
        item.appendChild(life);
      }
      list.appendChild(item);
    }
    status.textContent = found.length === 0 ? "Nobody found." :
      found.length === 1 ? "1 person found." : found.length + " people found.";
  }

  var form = document.getElementById("search-form");
  if (form) {
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      var surname = document.getElementById("surname").value;
      if (surname.trim() === "") {
        return;
      }
      var how = form.querySelector("input[name=how]:checked").value;
      show(find(surname, document.getElementById("given").value, how));
    });
  }
  window.kinfolioFind = find;
})();
)";

// The base letter of every code page 437 letter, keyed by its character, as a JavaScript object.
std::string baseLetterTable() {
    std::string table = "  var baseLetters = {";
    bool first = true;
    // Byte 0 is left out; the rest of the code page is tried, and the bytes that are no letters
    // drop out below.
    for (int byte = 1; byte < 256; ++byte) {
        const char letter = baseLetter(static_cast<uint8_t>(byte));
        if (letter == '\0') {
            continue;
        }
        // The comma goes before each pair but the first, so none trails after the last one.
        table += first ? "" : ",";
        first = false;
        table += "\"";
        // The key is the character in UTF-8, as the browser sees it: byte 0x82 gives the pair
        // "é":"E". It is written without escaping, which works because quotes and backslashes have
        // no base letter and never get here.
        appendUtf8(table, cp437ToUnicode(static_cast<uint8_t>(byte)));
        table += "\":\"";
        table += letter;
        table += "\"";
    }
    table += "};\n";
    return table;
}

}  // namespace

// Each call returns a copy of its own, which the caller may change or keep.
std::string siteStyleSheet() {
    return std::string(styleSheet);
}

// The order of the parts matters: the opening starts a function that keeps the script's variables
// out of the page's global names, the table declares baseLetters inside it, and the body uses the
// table and ends with the call of that function. "use strict" has to be the first statement in
// there to take effect.
std::string siteSearchScript() {
    return "// The search of the family website: people by a part of a name or by its sound.\n"
           "(function () {\n  \"use strict\";\n" +
           baseLetterTable() + std::string(searchScript);
}

}  // namespace kinfolio
