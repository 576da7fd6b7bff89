#pragma once

#include <orm/schema_config.h>

/// A bound schema, made of the elements that would stand inside <schema>.
struct XmlSchema : Zq::Schema {
    explicit XmlSchema(const Zq::String &elements)
    {
        Zq::MetaDataConfig("<schema>" + elements + "</schema>").parse(*this);
        fill_fkeys();
    }
};
