#pragma once

#include <orm/metadata_errors.h>

namespace Zq {

/// Root of the errors of the XML configuration.
class ZQORM_API XMLConfigError : public MetaDataError {
public:
    explicit XMLConfigError(const String &message);
};

class ZQORM_API MandatoryAttributeAbsent : public XMLConfigError {
public:
    MandatoryAttributeAbsent(const String &element, const String &attribute);
};

class ZQORM_API WrongColumnType : public XMLConfigError {
public:
    WrongColumnType(const String &type, const String &column);
};

/// Not to be confused with ElementTree::ParseError.
class ZQORM_API ParseError : public XMLConfigError {
public:
    explicit ParseError(const String &details);
};

class ZQORM_API InvalidCombination : public XMLConfigError {
public:
    explicit InvalidCombination(const String &details);
};

} // namespace Zq
