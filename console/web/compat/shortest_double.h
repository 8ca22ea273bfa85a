// std::to_chars for double in its shortest form, for the browser build whose C++ library lacks
// it: exact integer arithmetic on the double's bits, so that the page needs neither printf's nor
// strtod's floating-point code.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace schul::compat {

// A non-negative integer of up to 48 x 32 bits: enough for a double's value scaled by any power
// of ten the conversion needs (below 2^1090).
class BigNumber {
public:
    explicit BigNumber(std::uint64_t value = 0) {
        while (value != 0) {
            words_[size_++] = static_cast<std::uint32_t>(value);
            value >>= 32;
        }
    }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            carry += std::uint64_t{words_[i]} * factor;
            words_[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0) words_[size_++] = static_cast<std::uint32_t>(carry);
    }
    void multiplyByPowerOfTen(int exponent) {
        for (; exponent > 0; --exponent) multiply(10);
    }
    void shiftLeft(int bits) {
        for (; bits >= 31; bits -= 31) multiply(1u << 31);
        if (bits > 0) multiply(1u << bits);
    }
    void add(const BigNumber& other) {
        std::uint64_t carry = 0;
        const int n = size_ > other.size_ ? size_ : other.size_;
        for (int i = 0; i < n; ++i) {
            carry += std::uint64_t{word(i)} + other.word(i);
            words_[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        size_ = n;
        if (carry != 0) words_[size_++] = static_cast<std::uint32_t>(carry);
    }
    // Only for other <= *this.
    void subtract(const BigNumber& other) {
        std::int64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            const std::int64_t difference = std::int64_t{words_[i]} - other.word(i) - borrow;
            borrow = difference < 0 ? 1 : 0;
            words_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        while (size_ > 0 && words_[size_ - 1] == 0) --size_;
    }
    // The digit *this / divisor for *this < 10 x divisor; *this keeps the remainder.
    int takeDigit(const BigNumber& divisor) {
        int digit = 0;
        while (compare(*this, divisor) >= 0) {
            subtract(divisor);
            ++digit;
        }
        return digit;
    }
    // The remainder of *this / divisor for a small divisor; *this keeps the quotient.
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (int i = size_ - 1; i >= 0; --i) {
            remainder = remainder << 32 | words_[i];
            words_[i] = static_cast<std::uint32_t>(remainder / divisor);
            remainder %= divisor;
        }
        while (size_ > 0 && words_[size_ - 1] == 0) --size_;
        return static_cast<std::uint32_t>(remainder);
    }
    bool isZero() const { return size_ == 0; }

    friend int compare(const BigNumber& a, const BigNumber& b) {
        if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
        for (int i = a.size_ - 1; i >= 0; --i)
            if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
        return 0;
    }
    friend BigNumber operator+(BigNumber a, const BigNumber& b) {
        a.add(b);
        return a;
    }

private:
    std::uint32_t word(int i) const { return i < size_ ? words_[i] : 0; }

    std::uint32_t words_[48] = {};
    int size_ = 0;
};

// The shortest digits that read back as `value` (finite, above 0), the nearest of them to it where
// several are as short, ties to an even last digit: Steele and White's free-format conversion in
// Burger and Dybvig's form. Gives the number of digits written to `digits` (at most 17) and sets
// `exponent` so that value = 0.DIGITS x 10^exponent.
inline int shortestDigits(double value, char* digits, int& exponent) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa = biased != 0 ? fraction | std::uint64_t{1} << 52 : fraction;
    const int binaryExponent = biased != 0 ? biased - 1075 : -1074;
    // value = mantissa x 2^binaryExponent, the neighbours half a step away on either side; the
    // step below is half as wide at a power of two. Scaled: value = r / s, the distances to the
    // midpoints towards the neighbours mPlus / s and mMinus / s.
    const bool narrowBelow = fraction == 0 && biased > 1;
    BigNumber r(mantissa), s(1), mPlus(1), mMinus(1);
    r.shiftLeft(narrowBelow ? 2 : 1);
    s.shiftLeft(narrowBelow ? 2 : 1);
    if (narrowBelow) mPlus.shiftLeft(1);
    if (binaryExponent >= 0) {
        r.shiftLeft(binaryExponent);
        mPlus.shiftLeft(binaryExponent);
        mMinus.shiftLeft(binaryExponent);
    } else {
        s.shiftLeft(-binaryExponent);
    }
    // A midpoint itself reads back as the neighbour with the even mantissa.
    const bool boundsReadBack = mantissa % 2 == 0;
    const auto aboveTop = [&](const BigNumber& top, const BigNumber& limit) {
        const int c = compare(top, limit);
        return boundsReadBack ? c >= 0 : c > 0;
    };

    // The smallest exponent with value + mPlus below 10^exponent: from an estimate by the binary
    // exponent, then corrected.
    int highestBit = binaryExponent + 63 - std::countl_zero(mantissa);
    exponent = highestBit >= 0 ? (highestBit * 78913 >> 18) + 1 : -((-highestBit * 78913) >> 18);
    if (exponent >= 0) {
        s.multiplyByPowerOfTen(exponent);
    } else {
        r.multiplyByPowerOfTen(-exponent);
        mPlus.multiplyByPowerOfTen(-exponent);
        mMinus.multiplyByPowerOfTen(-exponent);
    }
    while (aboveTop(r + mPlus, s)) {
        s.multiply(10);
        ++exponent;
    }
    for (;;) {
        BigNumber top = r + mPlus;
        top.multiply(10);
        if (aboveTop(top, s)) break;
        r.multiply(10);
        mPlus.multiply(10);
        mMinus.multiply(10);
        --exponent;
    }

    int count = 0;
    for (;;) {
        r.multiply(10);
        mPlus.multiply(10);
        mMinus.multiply(10);
        int digit = r.takeDigit(s);
        const int low = compare(r, mMinus);
        const bool endsLow = boundsReadBack ? low <= 0 : low < 0;
        const bool endsHigh = aboveTop(r + mPlus, s);
        if (!endsLow && !endsHigh) {
            digits[count++] = static_cast<char>('0' + digit);
            continue;
        }
        if (endsLow && endsHigh) {
            BigNumber twice = r;
            twice.multiply(2);
            const int c = compare(twice, s);
            if (c > 0 || (c == 0 && digit % 2 == 1)) ++digit;
        } else if (endsHigh) {
            ++digit;
        }
        // Rounding up may carry into the digits before.
        int at = count;
        while (digit == 10 && at > 0) {
            digit = digits[--at] - '0' + 1;
            count = at;
        }
        if (digit == 10) {
            digit = 1;
            ++exponent;
        }
        digits[count++] = static_cast<char>('0' + digit);
        return count;
    }
}

// The decimal digits of an integer-valued `value` (finite, at least 1), exactly; gives their
// number.
inline int integerDigits(double value, char* digits) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int binaryExponent = static_cast<int>(bits >> 52 & 0x7ff) - 1075;
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    BigNumber n(mantissa >> (binaryExponent < 0 ? -binaryExponent : 0));
    if (binaryExponent > 0) n.shiftLeft(binaryExponent);
    char reversed[320];
    int count = 0;
    while (!n.isZero()) reversed[count++] = static_cast<char>('0' + n.divide(10));
    for (int i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
    return count;
}

}  // namespace schul::compat

namespace std {

// The shortest form that reads back as the same value, as to_chars gives it: the fewest
// significant digits, in plain or exponent form, whichever is shorter (plain when both are as
// long); an integer in plain form shows its exact digits.
inline to_chars_result to_chars(char* first, char* last, double value) noexcept {
    char text[340];
    int length = 0;
    if (std::signbit(value)) text[length++] = '-';
    const double magnitude = std::fabs(value);
    if (std::isnan(value) || std::isinf(value)) {
        std::memcpy(text + length, std::isnan(value) ? "nan" : "inf", 3);
        length += 3;
    } else if (magnitude == 0) {
        text[length++] = '0';
    } else {
        char digits[20];
        int exponent = 0;
        const int count = schul::compat::shortestDigits(magnitude, digits, exponent);
        const int shown = exponent - 1;  // the exponent of the exponent form
        const int shownAbs = shown < 0 ? -shown : shown;
        const int exponentLength = count + (count > 1 ? 1 : 0) + 2 + (shownAbs >= 100 ? 3 : 2);
        const int plainLength = exponent >= count ? exponent
                                : exponent > 0    ? count + 1
                                                  : 2 - exponent + count;
        char* out = text + length;
        if (plainLength <= exponentLength && exponent >= count) {
            out += schul::compat::integerDigits(magnitude, out);
        } else if (plainLength <= exponentLength) {
            if (exponent <= 0) {
                *out++ = '0';
                *out++ = '.';
                for (int i = exponent; i < 0; ++i) *out++ = '0';
                for (int i = 0; i < count; ++i) *out++ = digits[i];
            } else {
                for (int i = 0; i < count; ++i) {
                    if (i == exponent) *out++ = '.';
                    *out++ = digits[i];
                }
            }
        } else {
            *out++ = digits[0];
            if (count > 1) *out++ = '.';
            for (int i = 1; i < count; ++i) *out++ = digits[i];
            *out++ = 'e';
            *out++ = shown < 0 ? '-' : '+';
            if (shownAbs >= 100) *out++ = static_cast<char>('0' + shownAbs / 100);
            *out++ = static_cast<char>('0' + shownAbs / 10 % 10);
            *out++ = static_cast<char>('0' + shownAbs % 10);
        }
        length = static_cast<int>(out - text);
    }
    if (last - first < length) return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, errc{}};
}

}  // namespace std
