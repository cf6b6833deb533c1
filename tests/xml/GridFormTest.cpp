// The grid form example's description (examples/grid-form): built in memory as the
// example builds it, its labels and fields stand in two columns, each label level
// with its field; and the window looks as it should at scale 1 and 2.
#include "../../examples/grid-form/GridForm.h"
#include "widgets/HeadlessWindow.h"

#include "support/Golden.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tavo;

namespace {

struct GridForm
{
    explicit GridForm(float scale)
    {
        UiBuilder builder(&window);
        state.registerWith(builder);
        std::string const path = std::string(TAVO_SOURCE_DIR) + "/examples/grid-form/grid-form.xml";
        read = XmlParser().parseXmlFile(path.c_str(), builder);
        clean = builder.errors().empty();
        for (char const* name : {"name", "email", "copies", "volume", "paper"})
            fields.push_back(builder.findWidget(name).second);
        duplex = builder.findWidget("duplex").second;
        print = builder.findWidget("print").second;
        grid = static_cast<Grid*>(builder.findWidget("form").second);
        enableModernOptions(window); // as the example does
        host = std::make_unique<HeadlessWindow>(window, 340, 250, scale);
        window.updateLayout();
        host->paint();
    }
    ~GridForm() { host.reset(); }

    // The grid's labels, in order: what stands in its first column.
    std::vector<Label*> labels() const
    {
        std::vector<Label*> all;
        for (Object* child : grid->children()) {
            auto* const widget = static_cast<Widget*>(child);
            if (grid->cellOf(*widget).column == 0)
                all.push_back(static_cast<Label*>(widget));
        }
        return all;
    }

    GridFormState state;
    Widget window{nullptr, "grid form", LayoutVertical, 0, 0, 10, 10};
    std::unique_ptr<HeadlessWindow> host;
    bool read = false;
    bool clean = false;
    std::vector<Widget*> fields;
    Widget* duplex = nullptr;
    Widget* print = nullptr;
    Grid* grid = nullptr;
};

} // namespace

TEST(GridForm, LabelsAndFieldsStandInColumnsLevelWithEachOther)
{
    GridForm f(1.0f);
    ASSERT_TRUE(f.read);
    EXPECT_TRUE(f.clean);
    ASSERT_NE(f.grid, nullptr);
    std::vector<Label*> const labels = f.labels();
    ASSERT_EQ(labels.size(), f.fields.size());

    int widestLabel = 0;
    for (Label* label : labels)
        widestLabel = std::max(widestLabel, label->width());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        Widget* const field = f.fields[i];
        ASSERT_NE(field, nullptr) << i;
        Label* const label = labels[i];
        // One column of labels at the margin, one of fields after the widest label.
        EXPECT_EQ(label->x(), 5) << label->text();
        EXPECT_EQ(field->x(), 5 + widestLabel + 5) << label->text();
        // Level: the label's middle is the field's middle, to the pixel.
        EXPECT_LE(std::abs((label->y() * 2 + label->height()) - (field->y() * 2 + field->height())), 1)
            << label->text();
        // Rows one after the other.
        if (i > 0) {
            EXPECT_GT(label->y(), labels[i - 1]->y() + labels[i - 1]->height() - 1) << label->text();
        }
    }
    // The check box stands under the fields, in their column.
    ASSERT_NE(f.duplex, nullptr);
    EXPECT_EQ(f.duplex->x(), f.fields[0]->x());
    EXPECT_GT(f.duplex->y(), f.fields.back()->y());
    // The field column takes the width the labels leave (its stretch): the line edits
    // grow to their maximum width.
    EXPECT_GT(f.fields[1]->width(), 150);
}

TEST(GridForm, TabGoesThroughTheFieldsInOrder)
{
    GridForm f(1.0f);
    std::vector<Widget*> order;
    for (int i = 0; i < 7; ++i) {
        f.host->key(KeyCode::Tab);
        order.push_back(focusWidget(f.window));
    }
    std::vector<Widget*> expected = f.fields;
    expected.push_back(f.duplex);
    expected.push_back(f.print);
    EXPECT_EQ(order, expected);

    // The keys act on the focused field.
    setFocus(*f.fields[2]);
    f.host->key(KeyCode::Up);
    f.host->key('7');
    EXPECT_EQ(f.state.m_copies.get(), 7);
    setFocus(*f.fields[3]);
    f.host->key(KeyCode::PageUp);
    EXPECT_EQ(f.state.m_volume.get(), 85);
}

TEST(GridForm, GoldenAtScaleOneAndTwo)
{
    if (!golden::fontsArePinned())
        GTEST_SKIP() << "the golden images were made with other fonts";
    for (float scale : {1.0f, 2.0f}) {
        GridForm f(scale);
        TargetBuffer const& buffer = f.host->buffer();
        EXPECT_TRUE(golden::matches(buffer, {0, 0, buffer.width - 1, buffer.height - 1},
            scale == 1.0f ? "grid-form" : "scale2-grid-form"))
            << "scale " << scale;
    }
}
