#include <util/encoding.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <locale>
#include <stdexcept>

namespace Zq {

namespace {

constexpr char DEFAULT_LOCALE[] = "rus_rus.866";

using Codecvt = std::codecvt<wchar_t, char, std::mbstate_t>;

template <class Text>
bool is_ascii(const Text &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](auto c) { return c > 0 && static_cast<unsigned>(c) < 128; });
}

template <class To, class From>
To copy_ascii(const From &text, const char *error)
{
    if (!is_ascii(text))
        throw std::runtime_error(error);
    return To(text.begin(), text.end());
}

/// Converts by `step`, which is Codecvt::in or Codecvt::out.
template <class To, class From, class Step>
To recode(const From &text, const String &locale_name, Step step, const char *error)
{
    const std::locale locale(get_locale(locale_name));
    if (is_ascii(text))
        return To(text.begin(), text.end());

    const auto &facet = std::use_facet<Codecvt>(locale);
    std::mbstate_t state{};
    To result;
    for (auto *next = text.data(), *end = next + text.size(); next != end;) {
        typename To::value_type buffer[256], *filled = buffer;
        const auto *const start = next;
        const auto outcome =
            (facet.*step)(state, start, end, next, buffer, std::end(buffer), filled);
        if (outcome == Codecvt::error || (next == start && filled == buffer))
            throw std::runtime_error(error);
        result.append(buffer, filled);
    }
    // What the state still holds is the beginning of a character that the text cuts short.
    if (!std::mbsinit(&state))
        throw std::runtime_error(error);
    return result;
}

} // namespace

std::string str2std(const String &s, const String &)
{
    return s;
}

String std2str(const std::string &s, const String &)
{
    return s;
}

std::string fast_narrow(const std::wstring &wide)
{
    return copy_ascii<std::string>(wide, "non ascii detected, fast_narrow failed");
}

std::wstring fast_widen(const std::string &narrow)
{
    return copy_ascii<std::wstring>(narrow, "non ascii detected, fast_widen failed");
}

String get_locale(const String &name)
{
    return name.empty() ? DEFAULT_LOCALE : name;
}

String get_locale_enc()
{
    const String name = get_locale();
    const auto point = name.find('.');
    return point == String::npos ? name : name.substr(point + 1);
}

std::string str_narrow(const std::wstring &wide, const String &locale_name)
{
    return recode<std::string>(wide, locale_name, &Codecvt::out,
                               "error converting wstring to string");
}

std::wstring str_widen(const std::string &narrow, const String &locale_name)
{
    return recode<std::wstring>(narrow, locale_name, &Codecvt::in,
                                "error converting string to wstring");
}

} // namespace Zq
