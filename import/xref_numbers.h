#pragma once
// The records of one kind (the individuals or the families of a file) found by their
// cross-references, and the number each is given in the database.
//
// Most files name their records by a number after a few letters, the same for every record of a
// kind (@I12@, @F3@): those are found by the number, with no text hashed or compared. Any other
// form (@P_12@, @I007@, a second kind of letters, a number far above the count of records) is
// found by its text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kinfolio {

// The place of each record in the file's list by its cross-reference. It holds views of the
// records' own cross-references, which must outlive it.
class XrefIndex {
  public:
    // Room for count records, of which at most count are found by their numbers.
    explicit XrefIndex(size_t count = 0);

    // The cross-reference of the next record, which takes the next place; false, and nothing
    // added, when an earlier record has it.
    bool add(std::string_view xref);

    // The place of the record with the cross-reference; none when no record has it.
    std::optional<size_t> find(std::string_view xref) const;
    bool contains(std::string_view xref) const { return find(xref).has_value(); }

  private:
    // The number of a cross-reference of the numbered form: the letters of numberedPrefix_ and
    // digits without a leading zero, below the room of byNumber_; none for any other.
    std::optional<size_t> numberOf(std::string_view xref) const;

    size_t count_ = 0;
    size_t numberRoom_ = 0;
    std::optional<std::string_view> numberedPrefix_;  // "I" for @I1@: the first record's
    std::vector<uint32_t> byNumber_;  // the place + 1 of the record of each number; 0 for none
    std::unordered_map<std::string_view, size_t> byText_;  // those of any other form
};

// The number (RIN or marriage number, from 1) of each record of a kind, by its place in the
// file's list, and the records found by their cross-references.
struct XrefNumbers {
    XrefIndex index;
    std::vector<int> numbers;  // by place; 0 for a record without one
    int highest = 0;           // the highest number given

    // The number of the record at the place.
    int at(size_t place) const { return numbers[place]; }
    // The number of the record with the cross-reference; 0 when no record has it.
    int of(std::string_view xref) const {
        const std::optional<size_t> place = index.find(xref);
        return place ? numbers[*place] : 0;
    }
};

}  // namespace kinfolio
