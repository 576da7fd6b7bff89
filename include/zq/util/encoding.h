#pragma once

#include <util/export.h>
#include <util/string_type.h>

namespace Zq {

/// The borders between String and text from outside. String is a standard narrow string, so both
/// return the text as it is, whatever the encoding.
ZQUTIL_API std::string str2std(const String &s, const String &enc = String());
ZQUTIL_API String std2str(const std::string &s, const String &enc = String());

/// Copy ASCII text between the two widths without a locale.
/// @throws std::runtime_error for a NUL, and for any character above 127.
ZQUTIL_API std::string fast_narrow(const std::wstring &wide);
ZQUTIL_API std::wstring fast_widen(const std::string &narrow);

/// `name`, or the default locale name "rus_rus.866" when it is empty.
ZQUTIL_API String get_locale(const String &name = String());

/// The code page of the default locale name.
ZQUTIL_API String get_locale_enc();

/// Convert between the two widths in the encoding of the locale get_locale(locale_name).
/// @throws std::runtime_error for an unknown locale, and for text that does not convert.
ZQUTIL_API std::string str_narrow(const std::wstring &wide, const String &locale_name = String());
ZQUTIL_API std::wstring str_widen(const std::string &narrow, const String &locale_name = String());

} // namespace Zq
