/*
 * Builds the messages of the errors found while reading an XML schema configuration; the specific
 * errors pass their text through XMLConfigError to MetaDataError, so a handler for either base
 * catches them, and the details must already be in the text.
 */
#include <orm/schema_config_errors.h>

namespace Zq {

XMLConfigError::XMLConfigError(const String &message) : MetaDataError(message) {}

MandatoryAttributeAbsent::MandatoryAttributeAbsent(const String &element, const String &attribute)
    : XMLConfigError("Mandatory attribyte '" + attribute +
                     "' not found or empty while parsing element '" + element + "'")
{}

WrongColumnType::WrongColumnType(const String &type, const String &column)
    : XMLConfigError("Type '" + type + "' is unknown and not supported while parsing field '" +
                     column + "'")
{}

ParseError::ParseError(const String &details)
    : XMLConfigError("XML config parse error, details: " + details)
{}

InvalidCombination::InvalidCombination(const String &details)
    : XMLConfigError("Invalid element-attribute combination, details: " + details)
{}

} // namespace Zq
