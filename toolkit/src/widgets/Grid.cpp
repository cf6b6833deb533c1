/*
 * Arranges child widgets in rows and columns whose sizes come from the children themselves. Both
 * sizeOptions() and updateLayout() start with collect(), which gives each arranged child a cell,
 * and measure(), which turns the children's size options into limits per track, once for columns
 * and once for rows. updateLayout() then lets distribute() fit the tracks to the actual size and
 * sets each child's geometry. Placements, spans and alignments are kept per child in m_placements;
 * the cells of flowing children are not stored but worked out again on each pass, so they follow
 * the order of the children.
 */
#include "widgets/Grid.h"

#include <algorithm>
#include <cstdlib>

namespace Tavo {

namespace {

int clampIndex(int index)
{
    return std::clamp(index, 0, Grid::c_maxTracks - 1);
}

// A span that starts at `index` and stays inside the grid's limit.
int clampSpan(int index, int span)
{
    return std::clamp(span, 1, Grid::c_maxTracks - index);
}

// Gives null for whatever takes no cell: null entries, objects that are not widgets, and overlays.
// Such children do not advance the flow either. The type check has to come before the static_cast.
Widget* arrangedChild(Object* object)
{
    if (!object || !object->isCheck(Widget::staticTypeId()))
        return nullptr;
    Widget* const widget = static_cast<Widget*>(object);
    return widget->isOverlay() ? nullptr : widget;
}

// Factors are stored only up to the highest index ever set, so a track beyond that, or a negative
// index, reads as 0, which means it does not stretch.
int stretchAt(std::vector<int> const& factors, int index)
{
    return index >= 0 && index < int(factors.size()) ? factors[std::size_t(index)] : 0;
}

// Unlike reading, writing moves an index outside the grid to the nearest valid one, so index -1
// sets track 0. Negative factors become 0, which keeps the sum in distribute() free of negative
// shares.
void setStretchAt(std::vector<int>& factors, int index, int factor)
{
    index = clampIndex(index);
    if (index >= int(factors.size()))
        factors.resize(std::size_t(index) + 1, 0);
    factors[std::size_t(index)] = std::max(0, factor);
}

} // namespace

Grid::Grid(Widget* parent) : Inherit<Widget, Grid>(parent, "Grid", LayoutHorizontal, 0, 0, 10, 10) {}

void Grid::childAdded(Object* child)
{
    // A child made at the address of one destroyed earlier must not inherit its cell.
    m_placements.erase(child);
    Widget::childAdded(child);
}

Grid::Placement& Grid::placementOf(Widget const& child)
{
    return m_placements[&child];
}

// The same request as a new child makes: the window lays out again (or, while a tree
// is being built in one go, once at the end).
void Grid::changed()
{
    Widget::childAdded(nullptr);
}

// Takes the child out of the flow and replaces its earlier span, but leaves its alignment alone.
// The start is clamped before the span because the room left for the span depends on it. Children
// may share a cell; each then counts towards the size of its tracks.
void Grid::place(Widget& child, int row, int column, int rowSpan, int columnSpan)
{
    Placement& p = placementOf(child);
    p.positioned = true;
    p.cell.row = clampIndex(row);
    p.cell.column = clampIndex(column);
    p.cell.rowSpan = clampSpan(p.cell.row, rowSpan);
    p.cell.columnSpan = clampSpan(p.cell.column, columnSpan);
    changed();
}

void Grid::setSpan(Widget& child, int rowSpan, int columnSpan)
{
    Placement& p = placementOf(child);
    // A flowing child has no known start yet, so its span is limited as if it began at track 0;
    // collect() limits it again once the start is known.
    p.cell.rowSpan = clampSpan(0, rowSpan);
    p.cell.columnSpan = clampSpan(0, columnSpan);
    changed();
}

void Grid::setAlignment(Widget& child, VerticalAlignment alignment)
{
    placementOf(child).cell.alignment = alignment;
    changed();
}

// Runs the whole flow to find one cell, since a flowing child's position depends on the children
// before it. The sizes are not asked for. A widget the grid does not arrange gets a default cell.
Grid::Cell Grid::cellOf(Widget const& child) const
{
    std::vector<Item> items;
    collect(items, false);
    for (Item const& item : items) {
        if (item.widget == &child)
            return item.cell;
    }
    return {};
}

void Grid::setColumns(int count)
{
    m_columns = std::clamp(count, 0, c_maxTracks);
    changed();
}

void Grid::setColumnStretch(int column, int factor)
{
    setStretchAt(m_columnStretch, column, factor);
    changed();
}

void Grid::setRowStretch(int row, int factor)
{
    setStretchAt(m_rowStretch, row, factor);
    changed();
}

int Grid::columnStretch(int column) const
{
    return stretchAt(m_columnStretch, column);
}

int Grid::rowStretch(int row) const
{
    return stretchAt(m_rowStretch, row);
}

// Every arranged child with its cell (placed, or flowing after the previous one) and,
// with `measured`, its size options, asked once.
void Grid::collect(std::vector<Item>& items, bool measured) const
{
    int row = 0;
    int column = 0;
    for (Object* object : children()) {
        Widget* const widget = arrangedChild(object);
        if (!widget)
            continue;
        auto const found = m_placements.find(widget);
        Cell cell = found == m_placements.end() ? Cell{} : found->second.cell;
        // A record alone does not mean the child was placed: setSpan() and setAlignment() create
        // one too, and such a child still flows.
        if (found == m_placements.end() || !found->second.positioned) {
            // With m_columns at 0 the flow never wraps and stays in its row. The test looks only
            // at the starting column, so with 3 columns a child of span 2 starting at column 2
            // also takes column 3, and the next flowing child wraps.
            if (m_columns > 0 && column >= m_columns) {
                row = clampIndex(row + 1);
                column = 0;
            }
            cell.row = row;
            cell.column = clampIndex(column);
            cell.rowSpan = clampSpan(cell.row, cell.rowSpan);
            cell.columnSpan = clampSpan(cell.column, cell.columnSpan);
        }
        // A placed child moves the flow as well: after one at row 2, column 1 with a span of 1,
        // the next flowing child tries row 2, column 2.
        row = cell.row;
        column = cell.column + cell.columnSpan;
        items.push_back({widget, cell, {}});
    }
    if (!measured)
        return;
    for (Item& item : items)
        item.widget->sizeOptions(item.options);
}

// The minimum, preferred and maximum size of every column (or row): the largest of
// the children alone in it, then what spanning children still lack, shared equally.
void Grid::measure(std::vector<Item> const& items, std::vector<Track>& tracks, bool vertical) const
{
    auto first = [vertical](Item const& i) { return vertical ? i.cell.row : i.cell.column; };
    auto span = [vertical](Item const& i) { return vertical ? i.cell.rowSpan : i.cell.columnSpan; };
    int count = 0;
    for (Item const& item : items)
        count = std::max(count, first(item) + span(item));
    tracks.assign(std::size_t(count), Track{});
    for (int i = 0; i < count; ++i)
        tracks[std::size_t(i)].stretch = vertical ? rowStretch(i) : columnStretch(i);

    for (Item const& item : items) {
        // Tracks that no child covers stay unused: they get no size and no spacing, so a skipped
        // row or column number leaves no gap.
        for (int i = first(item); i < first(item) + span(item); ++i)
            tracks[std::size_t(i)].used = true;
        if (span(item) != 1)
            continue;
        Track& t = tracks[std::size_t(first(item))];
        SizeOptions const& o = item.options;
        t.min = std::max(t.min, vertical ? o.minHeight : o.minWidth);
        t.preferred = std::max(t.preferred, vertical ? o.preferredHeight : o.preferredWidth);
        t.max = std::max(t.max, vertical ? o.maxHeight : o.maxWidth);
    }

    int const spacing = m_spacing.get();
    // Spanning children come second because what they lack depends on the sizes the single-track
    // children have already set. Each also sees the growth caused by the spanning children before
    // it.
    for (Item const& item : items) {
        if (span(item) == 1)
            continue;
        SizeOptions const& o = item.options;
        auto lack = [&](int Track::*field, int wanted) {
            int have = 0;
            for (int i = first(item); i < first(item) + span(item); ++i)
                have += tracks[std::size_t(i)].*field;
            // The spacing between the spanned tracks belongs to the child's cell too. With three
            // tracks of 20, a spacing of 10 and 100 wanted, 80 are there and 20 are missing, so
            // the tracks grow by 7, 7 and 6.
            have += (span(item) - 1) * spacing;
            int const missing = wanted - have;
            if (missing <= 0)
                return;
            // Equal shares, the first tracks taking the pixels that do not divide.
            for (int k = 0; k < span(item); ++k) {
                Track& t = tracks[std::size_t(first(item) + k)];
                t.*field += missing / span(item) + (k < missing % span(item) ? 1 : 0);
            }
        };
        lack(&Track::min, vertical ? o.minHeight : o.minWidth);
        lack(&Track::preferred, vertical ? o.preferredHeight : o.preferredWidth);
        lack(&Track::max, vertical ? o.maxHeight : o.maxWidth);
    }

    // Puts the limits in order, with the minimum no larger than the preferred size, as
    // distribute() starts from the preferred size and measures its distance to either limit. A
    // stretching track loses its upper limit.
    for (Track& t : tracks) {
        t.preferred = std::max(t.preferred, t.min);
        t.max = t.stretch > 0 ? c_noSizeLimit : std::max(t.max, t.preferred);
    }
}

// The pixels no track can use: both margins and one gap between neighbouring used tracks. Three
// used tracks with spacing 10 and margin 5 give 2 * 10 + 2 * 5 = 30. The max() covers the case of
// no used track, which would otherwise count -1 gaps.
int Grid::overhead(std::vector<Track> const& tracks) const
{
    int const used = int(std::count_if(tracks.begin(), tracks.end(), [](Track const& t) { return t.used; }));
    return std::max(0, used - 1) * m_spacing.get() + 2 * m_margin.get();
}

// Sizes and positions for `available` pixels, margins included.
void Grid::distribute(std::vector<Track>& tracks, int available) const
{
    int sumPreferred = 0;
    int stretchSum = 0;
    for (Track& t : tracks) {
        t.size = t.used ? t.preferred : 0;
        sumPreferred += t.size;
        if (t.used)
            stretchSum += t.stretch;
    }
    int excess = available - overhead(tracks) - sumPreferred;

    if (excess > 0 && stretchSum > 0) {
        // A surplus goes to the stretching tracks in proportion to their factors; the
        // pixels that do not divide, one each from the first.
        int given = 0;
        for (Track& t : tracks) {
            if (!t.used || t.stretch == 0)
                continue;
            // The product is formed in 64 bits so that a large surplus times a large factor does
            // not wrap. An excess of 10 with factors 1 and 2 gives 3 and 6; the loop below hands
            // the last pixel to the first track, making 4 and 6. Rounding down loses less than one
            // pixel per stretching track, so one pass is enough.
            int const share = int(static_cast<long long>(excess) * t.stretch / stretchSum);
            t.size += share;
            given += share;
        }
        for (Track& t : tracks) {
            if (given == excess)
                break;
            if (t.used && t.stretch > 0) {
                ++t.size;
                ++given;
            }
        }
    } else if (excess != 0) {
        // Otherwise equal shares among the tracks still free to change, as the boxes
        // share theirs: a track reaching its limit keeps it, and a leftover no larger
        // than the number of free tracks stays unshared.
        std::vector<bool> fixed(tracks.size(), false);
        int free = 0;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            fixed[i] = !tracks[i].used;
            free += fixed[i] ? 0 : 1;
        }
        // The condition keeps q from rounding to 0, so each round makes progress. Take two tracks
        // of 100 with minimums 90 and 20 and an excess of -60: q is -30, the first stops at 90 and
        // gives 10, the second drops to 70. The next round takes the remaining 20 from the second,
        // ending at 90 and 50. Once every track is fixed the loop ends, even if the tracks still
        // need more room than there is.
        while (free > 0 && std::abs(excess) > free) {
            int const q = excess / free;
            for (std::size_t i = 0; i < tracks.size(); ++i) {
                if (fixed[i])
                    continue;
                Track& t = tracks[i];
                if (excess < 0 && t.size + q < t.min) {
                    excess += t.size - t.min;
                    t.size = t.min;
                    fixed[i] = true;
                    --free;
                } else if (excess > 0 && t.size + q > t.max) {
                    excess -= t.max - t.size;
                    t.size = t.max;
                    fixed[i] = true;
                    --free;
                } else {
                    t.size += q;
                    excess -= q;
                }
            }
        }
    }

    int position = m_margin.get();
    int const spacing = m_spacing.get();
    // An unused track gets a position but does not advance it. With margin 10, spacing 10 and
    // sizes 50, unused and 30, the positions are 10, 70 and 70.
    for (Track& t : tracks) {
        t.position = position;
        if (t.used)
            position += t.size + spacing;
    }
}

void Grid::sizeOptions(SizeOptions& options)
{
    std::vector<Item> items;
    collect(items, true);
    if (items.empty()) {
        // An empty grid prefers 256 x 256, but may shrink to nothing and grow without limit.
        options = {0, 0, 256, 256, c_noSizeLimit, c_noSizeLimit};
        return;
    }
    std::vector<Track> columns, rows;
    measure(items, columns, false);
    measure(items, rows, true);
    // Counts the same tracks, gaps and margins as distribute(), so a grid given exactly its
    // preferred size has no excess to share out.
    auto sum = [this](std::vector<Track> const& tracks, int Track::*field) {
        int total = overhead(tracks);
        for (Track const& t : tracks)
            total += t.used ? t.*field : 0;
        return total;
    };
    options = {sum(columns, &Track::min), sum(rows, &Track::min), sum(columns, &Track::preferred),
        sum(rows, &Track::preferred), sum(columns, &Track::max), sum(rows, &Track::max)};
}

void Grid::updateLayout()
{
    std::vector<Item> items;
    collect(items, true);
    // Records of children destroyed since are dropped once they outnumber the rest.
    if (m_placements.size() > 2 * items.size() + 16) {
        std::unordered_map<Object const*, Placement> live;
        for (Item const& item : items) {
            auto const found = m_placements.find(item.widget);
            if (found != m_placements.end())
                live.emplace(*found);
        }
        m_placements.swap(live);
    }
    if (items.empty())
        return;
    std::vector<Track> columns, rows;
    measure(items, columns, false);
    measure(items, rows, true);
    distribute(columns, width());
    distribute(rows, height());

    for (Item const& item : items) {
        Cell const& c = item.cell;
        SizeOptions const& o = item.options;
        Track const& left = columns[std::size_t(c.column)];
        Track const& right = columns[std::size_t(c.column + c.columnSpan - 1)];
        Track const& top = rows[std::size_t(c.row)];
        Track const& bottom = rows[std::size_t(c.row + c.rowSpan - 1)];
        // Measured from the start of the first track to the end of the last, so a spanning child
        // also covers the spacing in between.
        int const cellWidth = right.position + right.size - left.position;
        int const cellHeight = bottom.position + bottom.size - top.position;

        // The minimum is applied last and therefore wins, so a child may reach beyond a cell that
        // is too small. Width fills the cell up to the child's maximum, since alignment concerns
        // only the height.
        int const w = std::max(std::min(cellWidth, o.maxWidth), o.minWidth);
        int h = c.alignment == VerticalAlignment::Fill ? std::min(cellHeight, o.maxHeight)
                                                       : std::min(cellHeight, o.preferredHeight);
        h = std::max(h, o.minHeight);
        // A child that does not fill is held to its preferred height: 30 in a cell of 100 starts
        // 35 lower when centred and 70 lower at the bottom. One taller than its cell stays at the
        // top edge, because the offset is never negative.
        int y = top.position;
        if (c.alignment == VerticalAlignment::Centre)
            y += std::max(0, (cellHeight - h) / 2);
        else if (c.alignment == VerticalAlignment::Bottom)
            y += std::max(0, cellHeight - h);
        item.widget->setGeometry(left.position, y, w, h);
    }
}

} // namespace Tavo
