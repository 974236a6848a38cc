#include "db/database_counts.h"

#include <cmath>
#include <vector>

#include "base/program_error.h"
#include "platform/record_file.h"

namespace kinfolio {

namespace {

bool isSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a decimal number the way a stored count was written: blanks, tabs and line feeds are
// skipped wherever they stand; a sign, a fraction and an exponent (E or D) are taken; the number
// ends at the first character that cannot continue it.
class NumberReader {
  public:
    explicit NumberReader(std::string_view text) : text_(text) {}

    double read() {
        bool negative = false;
        if (peek() == '-' || peek() == '+') {
            negative = take() == '-';
        }
        double value = 0;
        while (isDigit(peek())) {
            value = value * 10 + (take() - '0');
        }
        if (peek() == '.') {
            take();
            double scale = 0.1;
            while (isDigit(peek())) {
                value += (take() - '0') * scale;
                scale /= 10;
            }
        }
        const char marker = peek();
        if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd') {
            take();
            bool negativeExponent = false;
            if (peek() == '-' || peek() == '+') {
                negativeExponent = take() == '-';
            }
            int exponent = 0;
            while (isDigit(peek())) {
                exponent = std::min(exponent * 10 + (take() - '0'), 999);
            }
            value *= std::pow(10.0, negativeExponent ? -exponent : exponent);
        }
        return negative ? -value : value;
    }

  private:
    char peek() {
        while (position_ < text_.size() && isSkipped(text_[position_])) {
            ++position_;
        }
        return position_ < text_.size() ? text_[position_] : '\0';
    }
    char take() { return text_[position_++]; }

    std::string_view text_;
    size_t position_ = 0;
};

}  // namespace

int32_t headerCount(std::string_view header) {
    const std::string_view digits = header.size() > 1 ? header.substr(1, 10) : std::string_view();
    // Rounded to the nearest whole number, halves to the even one, as a count is held.
    const double value = std::nearbyint(NumberReader(digits).read());
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) {
        raiseError(ErrorCode::overflow);
    }
    return static_cast<int32_t>(value);
}

int32_t readHeaderCount(const DatabaseFileReader& file) {
    const std::vector<uint8_t> header = file.leadingBytes(databaseHeaderLength);
    if (header.size() < static_cast<size_t>(databaseHeaderLength)) {
        raiseError(ErrorCode::inputPastEnd);
    }
    return headerCount(
        std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
}

DatabaseCounts readDatabaseCounts(const Database& database) {
    DatabaseCounts counts;
    counts.individualCount =
        readHeaderCount(database.open(DatabaseFile::individuals, databaseHeaderLength));
    counts.marriageCount =
        readHeaderCount(database.open(DatabaseFile::marriages, databaseHeaderLength));
    return counts;
}

}  // namespace kinfolio
