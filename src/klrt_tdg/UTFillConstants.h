// Constants and small helpers of the test data generator: the label tables of generated e-mail
// and web addresses, the random-character set, the run's random generator and the conversion of
// date-times and durations to days since 30 December 1899 (the numeric form the project file
// stores and the run's events report).
//
// Threads: a TFillRandom belongs to one run and is used by that run's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include <QtCore/QDateTime>
#include <QtCore/QString>

// Top-level labels of generated addresses; only the first six are drawn
inline constexpr std::array<const char*, 12> K_Postfix = {"net", "com", "org", "ru", "de", "it",
                                                          "fr",  "nl",  "br",  "au", "co.uk", "hr"};
// Middle labels of generated e-mail and web addresses
inline constexpr std::array<const char*, 8> K_Provider = {"mailnest", "postkeg",  "web",      "mailhost",
                                                          "freemail", "quillbox", "tidemail", "spamguard"};

// "!" to "_" (codes 33 to 95) then "a" to "z": 89 characters, no blank
QString KFillRandomChars();

// The pseudo-random generator of a run, seeded by its host
class TFillRandom {
public:
    TFillRandom() : m_gen(std::random_device{}()) {}
    explicit TFillRandom(uint64_t seed) : m_gen(seed) {}
    void Seed(uint64_t seed) { m_gen.seed(seed); }
    // Uniform in 0 .. n-1; 0 when n is below 1
    int32_t R(int64_t n);
    // Uniform in [0, 1)
    double R();
    uint64_t Bits() { return m_gen(); }

private:
    std::mt19937_64 m_gen;
};

// Days since 1899-12-30 00:00 (the fraction is the time of day), in local time
double KDateTimeToDays(const QDateTime& dt);
QDateTime KDaysToDateTime(double days);
// A duration in nanoseconds as days
inline double KDurationToDays(int64_t nanoseconds) { return double(nanoseconds) / 86400e9; }
// Today at 00:00 and the time of day now, as days
double KToday();
double KTimeNow();
double KNow();

// Fixed text forms, independent of the locale
QString KFormatDate(double days);      // yyyy-MM-dd
QString KFormatTime(double days);      // HH:mm:ss
QString KFormatDateTime(double days);  // yyyy-MM-dd HH:mm:ss
// A duration as hours:minutes:seconds ("HH:mm:ss", hours not wrapped at 24)
QString KFormatDuration(double days);
// Reads a text as a date ('D': a date, with or without a time of day), a time ('T': a time of
// day) or a date-time ('X': either) in the fixed forms or ISO 8601; false when not valid
bool KParseDateTime(const QString& text, char kind, double& days);
// Reals: "." decimals, the shortest form that reads back the same
QString KFloatToText(double v);
bool KTextToFloat(const QString& text, double& v);
