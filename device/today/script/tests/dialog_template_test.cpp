// The Today host reads a plug-in's options dialog in either form the resource compiler writes: the same
// controls, of the same kinds, from a plain template, an extended one and one without a font.
#include <gtest/gtest.h>
#include "script/dialog_template.h"

namespace {

std::vector<TemplateControl> controlsOf(int templateId)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(5));
    EXPECT_NE(found, nullptr);
    std::vector<TemplateControl> controls;
    if (found)
        readTemplateControls(static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found))), controls);
    return controls;
}

TEST(DialogTemplate, EveryFormGivesTheSameControls)
{
    const TemplateControl expected[] = {
        {1001, checkBox}, {1002, radioButton}, {1003, editBox},       {40000, pushButton},
        {1005, otherControl}, {1006, otherControl}, {1007, otherControl}, {1008, editBox},
    };
    for (int templateId : {1, 2, 3}) {
        SCOPED_TRACE(templateId);
        std::vector<TemplateControl> controls = controlsOf(templateId);
        ASSERT_EQ(controls.size(), std::size(expected));
        for (size_t i = 0; i < controls.size(); ++i) {
            EXPECT_EQ(controls[i].id, expected[i].id) << "control " << i;
            EXPECT_EQ(controls[i].kind, expected[i].kind) << "control " << i;
        }
    }
}

}  // namespace
