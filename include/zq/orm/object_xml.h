#pragma once

#include <orm/data_object.h>
#include <orm/result_row.h>
#include <util/element_tree.h>

namespace Zq {

/// An element with one child for each column that has an XML name; a null gets is_null="1".
/// An empty `name` means the table's XML name. A Ghost is loaded.
ZQORM_API ElementTree::ElementPtr data_object_to_etree(DataObject::Ptr obj,
                                                       const String &name = String());

/// Like data_object_to_etree(), with each master in the place of its foreign key, `depth` levels
/// deep (-1: all), along a chain of any length. A master with a key of several columns takes the
/// place of the first of them, and the others stay. A key that leads back to an object being
/// written stays a key.
/// @throws NoCreator if theDomainFactory() does not know a master's table whose key is one integer
/// column. A master with any other key, whose class has no creator, is a plain DomainObject.
ZQORM_API ElementTree::ElementPtr deep_xmlize(Session &session, DataObject::Ptr obj, int depth = 0,
                                              const String &name = String());

/// Puts `child` in the place of the first child called `name`, if there is one.
ZQORM_API void replace_child_object_by_field(ElementTree::ElementPtr parent, const String &name,
                                             ElementTree::ElementPtr child);
ZQORM_API void replace_child_object_by_field(ElementTree::ElementPtr parent, const String &name,
                                             DataObject::Ptr obj);

/// An element with one child for each column, named by mk_xml_name(). A null gives an empty child.
ZQORM_API ElementTree::ElementPtr xmlize_row(const ResultRow &row, const String &entry_name);
ZQORM_API ElementTree::ElementPtr xmlize_rows(const ResultRows &rows, const String &list_name,
                                              const String &entry_name);

} // namespace Zq
