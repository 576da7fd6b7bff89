#pragma once

#include <orm/metadata_errors.h>

namespace Zq {

/// Root of the errors of the XML configuration. Raised itself for a file that cannot be read.
class ZQORM_API XMLConfigError : public MetaDataError {
public:
    explicit XMLConfigError(const String &message);
};

/// An element without an attribute that it requires, such as a column without `type`.
class ZQORM_API MandatoryAttributeAbsent : public XMLConfigError {
public:
    MandatoryAttributeAbsent(const String &element, const String &attribute);
};

/// A column `type` that is none of the six.
class ZQORM_API WrongColumnType : public XMLConfigError {
public:
    WrongColumnType(const String &type, const String &column);
};

/// A schema document that is not well-formed, or that holds an unknown element, a default that
/// does not fit its column, an unknown `cascade`, a relation without both sides, or two names that
/// differ only in letter case. Not to be confused with ElementTree::ParseError, which it wraps.
class ZQORM_API ParseError : public XMLConfigError {
public:
    explicit ParseError(const String &details);
};

/// Attributes that exclude each other, such as a `size` on a column that is not a string.
class ZQORM_API InvalidCombination : public XMLConfigError {
public:
    explicit InvalidCombination(const String &details);
};

} // namespace Zq
