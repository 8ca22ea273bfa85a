// The benchmarks' report: headings, figures, and budgets that count as missed when not met, with
// the small helpers for the figures themselves (format, median, mean, the most, bytes sent).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace schul::bench {

class Report {
public:
    void heading(const std::string& text) { std::printf("\n%s\n", text.c_str()); }
    void figure(const std::string& label, const std::string& value) {
        std::printf("  %-40s %s\n", label.c_str(), value.c_str());
    }
    void budget(const std::string& label, const std::string& value, const std::string& limit,
                bool met) {
        std::printf("  %-40s %-38s budget: %-32s %s\n", label.c_str(), value.c_str(), limit.c_str(),
                    met ? "ok" : "MISSED");
        if (!met) ++missed_;
    }
    int missed() const { return missed_; }
    // The closing line, and the exit status: non-zero when a budget was missed.
    int finish() const {
        if (missed_ == 0)
            std::printf("\nall budgets met\n");
        else
            std::printf("\n%d budget(s) missed\n", missed_);
        return missed_ == 0 ? 0 : 1;
    }

private:
    int missed_ = 0;
};

inline std::string format(const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

template <typename T>
T median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename T>
double mean(const std::vector<T>& values) {
    double sum = 0;
    for (const T value : values) sum += static_cast<double>(value);
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

template <typename T>
T most(const std::vector<T>& values) {
    return values.empty() ? T{} : *std::max_element(values.begin(), values.end());
}

// "most 38, mean 21.5 bytes (120 times)" of the bytes sent for each of some events.
inline std::string bytesFigures(const std::vector<std::size_t>& bytes) {
    if (bytes.empty()) return "none";
    return format("most %zu, mean %.1f bytes (%zu times)", most(bytes), mean(bytes), bytes.size());
}

// "median 1.23 ms, fastest 1.01 ms" of times in milliseconds.
inline std::string timeFigures(const std::vector<double>& milliseconds) {
    if (milliseconds.empty()) return "no runs";
    return format("median %.2f ms, fastest %.2f ms", median(milliseconds),
                  *std::min_element(milliseconds.begin(), milliseconds.end()));
}

}  // namespace schul::bench
