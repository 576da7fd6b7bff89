#pragma once

#include "support/expect_error.h"
#include "support/scratch_folder.h"
#include "support/xml_schema.h"

#include <orm/class_generator.h>

#include <gmock/gmock.h>

#include <iostream>
#include <sstream>

/// Generates classes into a scratch folder, and collects what is said on standard error.
class GeneratorTest : public testing::Test {
protected:
    ~GeneratorTest() override { std::cerr.rdbuf(real_stderr_); }

    /// `elements` are the children of <schema>.
    void generate(const std::string &elements)
    {
        progress.str("");
        Zq::generate_domain(XmlSchema(elements), folder.path(), "model/");
    }

    /// A table with a key column and the given others.
    static std::string table(const std::string &name, const std::string &class_name,
                             const std::string &columns = {})
    {
        return "<table name='" + name + "' class='" + class_name +
               "'><column name='ID' type='longint'><primary-key/></column>" + columns + "</table>";
    }

    ScratchFolder folder;
    std::ostringstream progress;

private:
    std::streambuf *real_stderr_ = std::cerr.rdbuf(progress.rdbuf());
};
