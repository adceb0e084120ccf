#pragma once
// A shop profile: what a technician programs into every printer of a shop
// (the ten header and footer lines, the tax groups and rates, the logo, the
// shop's articles) in one JSON file, or the articles alone in a CSV file
// kept in a spreadsheet. Reading checks everything: a file with one bad
// value is refused as a whole, naming the value, so nothing half-checked
// ever reaches a printer.
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "AnsiString.h"
#include "SettingsData.h"

namespace Profile {

// The format version this tool writes and reads.
inline constexpr int FormatVersion = 1;

struct HeaderLine {
    QString text;
    int codePage = 1250;  // 1250 Latin, 1251 Cyrillic
    bool operator==(const HeaderLine&) const = default;
};
using HeaderLines = std::array<HeaderLine, SettingsData::HeaderLineCount>;

struct Taxes {
    AnsiString mask;  // nine "0"/"1", group А first
    std::array<AnsiString, SettingsData::TaxGroupCount> rates;
    bool operator==(const Taxes&) const = default;
};

struct Logo {
    QString file;                   // as the profile names it; empty when embedded
    std::vector<std::string> rows;  // the 96 row texts of command 115
    bool operator==(const Logo&) const = default;
};

struct Article {
    int plu = 0;
    AnsiString name;   // code page 1250
    AnsiString price;  // as the printer takes it: a point and two decimals
    int group = 0;     // tax group 0..8
    bool operator==(const Article&) const = default;
};

struct ShopProfile {
    std::optional<HeaderLines> header;
    std::optional<Taxes> taxes;
    std::optional<Logo> logo;
    std::vector<Article> articles;
    bool operator==(const ShopProfile&) const = default;
};

// No real profile comes near this (96 logo rows and a full article table
// are well under a megabyte); a larger file is refused unread.
inline constexpr qint64 MaxProfileBytes = 16LL * 1024 * 1024;

// Reads a profile (a name ending in ".csv": an article list) and checks it
// for the model fpType (its article count bounds the PLU numbers). Only a
// regular file up to MaxProfileBytes is read. False with a message that
// names the file and the line or key at fault.
bool LoadProfile(const QString& fileName, int fpType, ShopProfile& out, QString& error);
// The same from bytes already read; dir is where a logo's file name starts.
bool ParseProfileJson(const QByteArray& json, const QString& dir, int fpType, ShopProfile& out, QString& error);
bool ParseArticleCsv(const QByteArray& csv, int fpType, std::vector<Article>& out, QString& error);

// The first value of the profile that a profile file cannot hold, read
// back as LoadProfile reads it ("taxes.rates[0] (А): stopa je prazna");
// empty when the whole profile can be saved.
QString ValueProblem(const ShopProfile& profile);
// The profile as JSON (UTF-8, indented); a logo goes in embedded.
QByteArray ProfileJson(const ShopProfile& profile);
// Writes it safely (never half a file, never through a link), and only
// when ValueProblem finds nothing. Empty on success, else the message
// naming the file.
QString SaveProfile(const QString& fileName, const ShopProfile& profile);

}  // namespace Profile
