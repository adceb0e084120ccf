// The article table (107 and its sub-commands).
#include "CommandFields.h"
#include "Dispatch.h"

#include <algorithm>

namespace fpsim {

namespace {

std::string ArticleReply(const PrinterState& s, int plu)
{
    const Article& a = s.articles.at(plu);
    std::string r = "P," + std::to_string(plu) + ",";
    r += static_cast<char>(TaxLetter[a.tax]);
    r += "," + Fixed(a.price, 2) + "," + Fixed(a.soldMilli, 3) + "," + a.name;
    return r;
}

// The walk through the table (F, N) moves its cursor to the article found;
// past the last one the answer is "F". The walk from the start passes over
// the articles it no longer reaches; a search from a number finds them.
std::string WalkTo(PrinterState& s, std::map<int, Article>::const_iterator it, bool fromStart)
{
    if (fromStart)
        while (it != s.articles.end() && s.offWalk.count(it->first))
            ++it;
    if (it == s.articles.end())
        return "F";
    s.cursor = it->first;
    return ArticleReply(s, it->first);
}

// Whether an article other than number except carries this name.
bool NameTaken(PrinterState& s, const std::string& name, int except)
{
    auto& index = s.articleByName;
    if (index.size() != s.articles.size()) {
        index.clear();
        for (const auto& [plu, a] : s.articles)
            index.emplace(a.name, plu);
        if (index.size() != s.articles.size()) {
            // Names given twice by a test's own hand: look through the table.
            for (const auto& [plu, a] : s.articles)
                if (plu != except && a.name == name)
                    return true;
            return false;
        }
    }
    const auto found = index.find(name);
    return found != index.end() && found->second != except;
}

void Cmd107Articles(PrinterState& s, const std::string& d, Outcome& o)
{
    if (d.empty())
        return o.Syntax();
    const std::string arg = d.substr(1);
    long long n = 0;
    switch (d[0]) {
    case 'I':
        if (!arg.empty())
            return o.Syntax();
        o.reply = "I," + std::to_string(s.row.maxPlu) + "," + std::to_string(s.articles.size()) + ",32";
        return;

    case 'P': {
        // P, tax letter, number "," price "," name
        if (d.size() < 2)
            return o.Syntax();
        const int tax = TaxIndex(static_cast<std::uint8_t>(d[1]));
        const std::string rest = d.substr(2);
        const std::size_t c1 = rest.find(',');
        const std::size_t c2 = c1 == std::string::npos ? c1 : rest.find(',', c1 + 1);
        long long price = 0;
        if (tax < 0 || c2 == std::string::npos || !ParseInt(rest.substr(0, c1), n) ||
            !ParseFixed(rest.substr(c1 + 1, c2 - c1 - 1), 2, price))
            return o.Syntax();
        const std::string name = rest.substr(c2 + 1);
        if (n < 1 || n > s.row.maxPlu || price < 1 || price > 999999999 || name.empty() || name.size() > 32)
            return o.Syntax();
        if (!s.taxOn[tax])
            return o.Refuse();
        // Two articles never share a name: the receipt would not tell them apart.
        if (NameTaken(s, name, static_cast<int>(n)))
            return o.Refuse();
        auto it = s.articles.find(static_cast<int>(n));
        if (it != s.articles.end() && it->second.turnover != 0)
            return o.Refuse();
        if (it != s.articles.end())
            s.articleByName.erase(it->second.name);
        Article a;
        a.tax = tax;
        a.price = price;
        a.name = name;
        s.articles[static_cast<int>(n)] = a;
        s.articleByName[name] = static_cast<int>(n);
        return;
    }

    case 'D': {
        if (!ParseInt(arg, n))
            return o.Syntax();
        auto it = s.articles.find(static_cast<int>(n));
        if (it == s.articles.end() || it->second.turnover != 0)
            return o.Refuse();
        s.articleByName.erase(it->second.name);
        s.articles.erase(it);
        s.offWalk.erase(static_cast<int>(n));
        return;
    }

    case 'F': {
        if (!arg.empty() && !ParseInt(arg, n))
            return o.Syntax();
        o.reply = WalkTo(s, s.articles.lower_bound(static_cast<int>(std::max(1LL, n))), arg.empty());
        return;
    }

    case 'N': {
        if (!arg.empty())
            return o.Syntax();
        o.reply = WalkTo(s, s.articles.upper_bound(s.cursor), true);
        return;
    }

    case 'R': {
        if (!ParseInt(arg, n))
            return o.Syntax();
        auto it = s.articles.find(static_cast<int>(n));
        o.reply = it == s.articles.end() ? "N" : ArticleReply(s, it->first);
        return;
    }

    default:
        return o.Syntax();
    }
}

}  // namespace

void RegisterArticles(DispatchTable& t)
{
    t.Add(107, Cmd107Articles);
}

}  // namespace fpsim
