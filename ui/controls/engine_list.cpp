/*
 * Builds a two-tab engine picker and keeps its widgets in step with a model of rows, filters and
 * selection, an object for submission limits and an information panel. The user's actions go to
 * the model or the limits, whose callbacks, set in WireModel, come back to refill the trees, check
 * marks, combos and limit list. While code writes to the widgets m_syncing is raised, so the
 * handlers that test it don't take the write for a user's choice. EngineListLayout computes the
 * geometry in twips from LayoutInput, and Relayout applies it, then cuts the panel's texts to
 * their new widths. Tree indexes count from 0, the tab numbers of EngineGeo from 1.
 */
#include "ui/controls/engine_list.h"
#include "ui/modal_wait.h"

#include "core/common_module.h"
#include "ui/caption_fit.h"
#include "ui/controls/text_measurer.h"
#include "ui/controls/treelist.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace {

QString Text(qint32 id, const char* defaultText)
{
    return CommonModule::GetLocalizedString(id, QString::fromUtf8(defaultText));
}

// The star that marks the engines a submission also reaches, under the
// engine's row.
const OlePicture& SubItemStar()
{
    // Drawn once, on the first call, and then shared: FillTree and SubItemStarImage read this same
    // picture.
    static const OlePicture star = [] {
        QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so without this the corners around the star would
        // show garbage.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QPointF centre(6.0, 6.3);
        // Ten points 36 degrees apart, starting straight up, alternate between the outer and the
        // inner radius. Point 0 lies at (6.0, 0.5), the top tip; point 5, straight down, is an
        // inner one at (6.0, 8.7).
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? 5.8 : 2.4;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        path.closeSubpath();
        painter.setPen(QPen(QColor(160, 110, 0), 0.8));
        painter.setBrush(QColor(255, 200, 0));
        painter.drawPath(path);
        // Painting ends before the image is handed on, as the painter is still in scope when the
        // return value is built.
        painter.end();
        return OlePicture(image);
    }();
    return star;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

void Place(QWidget* widget, const QRectF& twips)
{
    Twips::Place(widget, twips.left(), twips.top(), twips.width(), twips.height());
}

// Moves a label that sizes itself to its caption.
void PlaceAuto(QLabel* label, const QPointF& twips)
{
    label->adjustSize();
    label->move(Twips::TwipsToPixelsX(twips.x()), Twips::TwipsToPixelsY(twips.y()));
}

} // namespace

EngineList::EngineList(QWidget* parent)
    : QWidget(parent), m_measurer(std::make_shared<FontMetricsMeasurer>())
{
    // Comes first, since the steps below read or write the widgets it creates. It also passes
    // m_measurer to the trees, which is why the measurer is already made in the initialiser list.
    BuildControls();
    // The layout pass below gives every caption of the picker its room.
    CaptionFit::SetArrangedByOwner(this);
    // The callbacks touch combos, trees and labels, so they are hooked up once these exist.
    WireModel();
    SyncFilters();
    ApplyMultiSelect();
    ShowEngineInfo(QString());
    Twips::Resize(this, 7815, 5175);
}

EngineList::~EngineList() = default;

// A null measurer brings back the one based on font metrics, so m_measurer can be dereferenced
// without a test in CutTextToFit and LayoutInput. The trees hold the measurer too and have to be
// given the new one; caption widths feed the layout, which therefore runs again.
void EngineList::SetTextMeasurer(std::shared_ptr<const TextMeasurer> measurer)
{
    m_measurer = measurer ? std::move(measurer) : std::make_shared<FontMetricsMeasurer>();
    for (TreeList* tree : m_trees)
        tree->SetTextMeasurer(m_measurer);
    Relayout();
}

// Creates the widgets, each with a parent so that Qt deletes it with the picker, sets their
// starting state, and connects the signals last. Thanks to that order the first addTab and the
// first setChecked reach no handler while the picker is half built.
void EngineList::BuildControls()
{
    m_lblCaption = MakeLabel(this, Text(445, "Select engines:"), "lblCaption");

    m_picTab = new QWidget(this);
    m_picTab->setObjectName(QStringLiteral("picTab"));
    m_tabBar = new QTabBar(m_picTab);
    m_tabBar->setObjectName(QStringLiteral("oTab"));
    m_tabBar->setDrawBase(false);
    m_tabBar->addTab(Text(431, "US/Global Engines"));
    m_tabBar->addTab(Text(432, "Regional Engines"));
    const char* paneNames[] = {"picGlobalTab", "picRegionalTab"};
    // Index 0 is the global tab and 1 the regional one, in the panes, trees and buttons here as
    // well as in the index given to the model's Rows.
    for (int i = 0; i < 2; ++i) {
        const auto at = static_cast<size_t>(i);
        m_panes[at] = new QWidget(m_picTab);
        m_panes[at]->setObjectName(QString::fromLatin1(paneNames[i]));
        m_trees[at] = new TreeList(m_panes[at]);
        m_trees[at]->setObjectName(QStringLiteral("lstEngines%1").arg(i));
        m_trees[at]->SetTextMeasurer(m_measurer);
        // Long engine lists scroll with the mouse wheel.
        m_trees[at]->SetSupportMouseWheel(true);
        m_selectAll[at] = MakeButton(m_panes[at], Text(24912, "Select &All"), QStringLiteral("cmdSelectAll%1").arg(i));
        m_selectNone[at] =
            MakeButton(m_panes[at], Text(24911, "&Deselect All"), QStringLiteral("cmdSelectNone%1").arg(i));
        m_collapse[at] =
            MakeButton(m_panes[at], Text(425, "&Collapse All"), QStringLiteral("cmdCollapseOrExpand%1").arg(i));
    }
    // The tab bar starts on its first tab, so the second pane is hidden to match; from then on
    // TabChanged swaps them.
    m_panes[1]->hide();
    // A child of the regional pane, so it comes and goes with that tab and needs no visibility
    // handling of its own.
    m_cboRegions = new QComboBox(m_panes[1]);
    m_cboRegions->setObjectName(QStringLiteral("cboRegions"));

    m_lblSelectInfo = MakeLabel(this, QString(), "lblSelectInfo");
    m_lblSelectInfo->setAlignment(Qt::AlignCenter);
    m_lblAdditional = MakeLabel(this, QString(), "lblAdditionalEngineListInfo");
    m_lblAdditional->setAlignment(Qt::AlignCenter);

    const QString frameStyle = QStringLiteral("QGroupBox::title { color: #000080; }");
    m_fraFilterBy = new QGroupBox(QStringLiteral(" Filter By "), this);
    m_fraFilterBy->setObjectName(QStringLiteral("fraFilterBy"));
    m_fraFilterBy->setStyleSheet(frameStyle);
    m_lblImportance = MakeLabel(m_fraFilterBy, QStringLiteral("Importance:"), "lblImportance");
    m_cboImportance = new QComboBox(m_fraFilterBy);
    m_cboImportance->setObjectName(QStringLiteral("cboImportance"));
    m_lblType = MakeLabel(m_fraFilterBy, QStringLiteral("Type:"), "lblType");
    m_cboType = new QComboBox(m_fraFilterBy);
    m_cboType->setObjectName(QStringLiteral("cboType"));

    m_fraSortBy = new QGroupBox(QStringLiteral(" Sort By "), this);
    m_fraSortBy->setObjectName(QStringLiteral("fraSortBy"));
    m_fraSortBy->setStyleSheet(frameStyle);
    // Positions are in twips inside the frame. The order of the rows must match the orders array
    // further down and the values of EngineSortOrder, because SortOption uses the enum value as an
    // index.
    const struct {
        const char* text;
        const char* name;
        double left, top, width;
    } options[] = {
        {"Alphabetical", "optSortbyAlphabetical", 120, 240, 1215},
        {"Importance", "optSortbyImportance", 1560, 240, 1095},
        {"Alexa", "optSortByAlexa", 120, 480, 735},
        {"Link Popularity", "optSortByLinkPopularity", 1560, 480, 1575},
    };
    for (size_t i = 0; i < m_sortOptions.size(); ++i) {
        m_sortOptions[i] = new QRadioButton(QString::fromLatin1(options[i].text), m_fraSortBy);
        m_sortOptions[i]->setObjectName(QString::fromLatin1(options[i].name));
        // The button gets 200 twips more than the listed width: "Alphabetical" is placed 1415
        // wide, not 1215.
        Twips::Place(m_sortOptions[i], options[i].left, options[i].top, options[i].width + 200, 255);
    }
    m_sortOptions[0]->setChecked(true);

    m_fraSiteInfo = new QGroupBox(Text(24913, "Site Information:"), this);
    m_fraSiteInfo->setObjectName(QStringLiteral("fraSiteInfo"));
    m_fraSiteInfo->setStyleSheet(frameStyle);
    // Other methods reach these captions by number: 2 is the limit line that
    // SetSubmitterLimitVisible shows and hides, 3 and 4 are the popularity and ranking rows in
    // Relayout. Inserting a caption means changing those numbers.
    const char* captions[] = {"Type:", "Domain:", "Submission Limit:", "Link Popularity:", "Alexa Ranking:"};
    for (size_t i = 0; i < m_siteInfoCaptions.size(); ++i) {
        m_siteInfoCaptions[i] = new QLabel(QString::fromLatin1(captions[i]), m_fraSiteInfo);
        m_siteInfoCaptions[i]->setObjectName(QStringLiteral("lblSiteInfo%1").arg(i + 1));
        m_siteInfoCaptions[i]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    m_siteInfoCaptions[3]->setToolTip(QStringLiteral("Link popularity count (higher is better)"));
    m_siteInfoCaptions[4]->setToolTip(
        QStringLiteral("The web site's popularity ranking by the Alexa ranking service (lower is better)"));
    m_lblInfoType = MakeLabel(m_fraSiteInfo, QString(), "lblInfoType");
    m_lblInfoDomain = MakeLabel(m_fraSiteInfo, QString(), "lblInfoDomain");
    m_lblInfoSubmitLimit = MakeLabel(m_fraSiteInfo, QString(), "lblInfoSubmitLimit");
    m_cboSubmissionLimit = new QComboBox(m_fraSiteInfo);
    m_cboSubmissionLimit->setObjectName(QStringLiteral("cboSubmissionLimit"));
    m_lblInfoPopularity = MakeLabel(m_fraSiteInfo, QString(), "lblInfoPopularity");
    m_lblAlexaRating = MakeLabel(m_fraSiteInfo, QString(), "lblAlexaRating");
    m_lblSubmittingIncludes =
        MakeLabel(m_fraSiteInfo, Text(24919, "Submitting here also gets you indexed in:"), "lblSubmittingIncludes");
    QFont bold = m_lblSubmittingIncludes->font();
    bold.setBold(true);
    m_lblSubmittingIncludes->setFont(bold);
    m_lblSubmittingIncludes->setWordWrap(true);
    m_lblInfoComments = MakeLabel(m_fraSiteInfo, QString(), "lblInfoComments");
    m_lblInfoComments->setWordWrap(true);
    m_chkSubmitOne = new QCheckBox(Text(24914, "Submit Only 1 URL per day per engine. "), m_fraSiteInfo);
    m_chkSubmitOne->setObjectName(QStringLiteral("chkSubmitOne"));
    m_chkSubmitOne->setToolTip(QStringLiteral("To mimimize any chance of being flagged for spamming."));
    m_chkPreferred = new QCheckBox(Text(24916, "Add to My Preferred List"), m_fraSiteInfo);
    m_chkPreferred->setObjectName(QStringLiteral("chkPreferred"));

    // Hidden explicitly because LayoutInput asks isHidden to decide which rows take up room; they
    // show once a host setting or an engine's information calls for them.
    m_siteInfoCaptions[2]->hide();
    m_lblInfoSubmitLimit->hide();
    m_cboSubmissionLimit->hide();
    m_lblSubmittingIncludes->hide();
    m_lblInfoComments->hide();
    // A QLabel has no clicked signal, so clicks on these two labels are caught in eventFilter.
    m_lblInfoDomain->installEventFilter(this);
    m_lblInfoComments->installEventFilter(this);

    // The user's actions.
    for (int i = 0; i < 2; ++i) {
        const auto at = static_cast<size_t>(i);
        connect(m_trees[at], &TreeList::Click, this, [this, i] { TreeClicked(i); });
        connect(m_trees[at], &TreeList::Checked, this, [this, i](qint32 row) { TreeChecked(i, row); });
        connect(m_trees[at], &TreeList::ItemExpansionChanged, this, [this, i](qint32) { UpdateCollapseCaption(i); });
        connect(m_selectAll[at], &QPushButton::clicked, this, [this, i] {
            // Drawing is held back while the model works, so the check marks its callbacks set
            // appear together instead of row by row. The second call must follow, or the tree
            // would stay frozen.
            m_trees[static_cast<size_t>(i)]->SetEnableRedraw(false);
            m_model.SelectAll(i);
            m_trees[static_cast<size_t>(i)]->SetEnableRedraw(true);
        });
        connect(m_selectNone[at], &QPushButton::clicked, this, [this, i] {
            m_trees[static_cast<size_t>(i)]->SetEnableRedraw(false);
            m_model.DeselectAll(i);
            m_trees[static_cast<size_t>(i)]->SetEnableRedraw(true);
        });
        connect(m_collapse[at], &QPushButton::clicked, this, [this, i] { CollapseOrExpandClicked(i); });
    }
    connect(m_tabBar, &QTabBar::currentChanged, this, &EngineList::TabChanged);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so SyncFilters
    // can move the combos without calling back into the model.
    connect(m_cboImportance, &QComboBox::activated, this, [this](int index) { m_model.ChooseImportance(index); });
    connect(m_cboType, &QComboBox::activated, this, [this](int index) { m_model.ChooseType(index); });
    connect(m_cboRegions, &QComboBox::activated, this, [this](int index) { m_model.ChooseRegion(index); });
    const EngineSortOrder orders[] = {EngineSortOrder::Alphabetical, EngineSortOrder::Importance,
                                      EngineSortOrder::Alexa, EngineSortOrder::LinkPopularity};
    for (size_t i = 0; i < m_sortOptions.size(); ++i) {
        const EngineSortOrder order = orders[i];
        // When the choice moves, toggled fires for the button going off as well as the one going
        // on; testing on tells the model once. The m_syncing test covers the setChecked in
        // SyncFilters.
        connect(m_sortOptions[i], &QRadioButton::toggled, this, [this, order](bool on) {
            if (on && !m_syncing)
                m_model.SetSortOrder(order);
        });
    }
    // After the choice the widgets are read back from the limits, so the list and the check box
    // show the state the limits settled on.
    connect(m_cboSubmissionLimit, &QComboBox::activated, this, [this](int index) {
        m_limits.ChooseEntry(index);
        SyncLimits();
    });
    connect(m_chkSubmitOne, &QCheckBox::clicked, this, [this](bool on) {
        if (m_syncing)
            return;
        m_limits.ClickSubmitOne(on);
        SyncLimits();
    });
    // Unlike clicked, toggled also fires on setChecked. Without the m_syncing test, merely showing
    // another engine would write its preferred mark back to the model.
    connect(m_chkPreferred, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            m_model.SetPreferred(m_infoEngine, on);
    });
}

// Sets what happens when the model or the limits change. The callbacks capture this and only
// refresh widgets or raise signals; the state itself stays in the model and the limits.
void EngineList::WireModel()
{
    m_model.BeforeAddEngine = [this](QString& engine, bool& cancel) { emit BeforeAddEngine(engine, cancel); };
    m_model.EngineSelected = [this] { emit EngineSelected(); };
    m_model.StateChanged = [this] {
        SyncFilters();
        emit StateChanged();
    };
    m_model.RowsChanged = [this] {
        // A catalogue built straight on the model brings its filter lists along.
        SyncFilters();
        FillTree(0);
        FillTree(1);
        // FillTree sets no current row itself. With AutoSelectFirstItem the panel describes
        // whatever row the front tree has after filling; otherwise both trees are left without a
        // current row.
        if (m_model.AutoSelectFirstItem) {
            TreeList* tree = m_trees[static_cast<size_t>(EngineGeo() - 1)];
            if (tree->CurrentIndex() >= 0 && tree->Count() > 0)
                ShowEngineInfo(tree->List(tree->CurrentIndex()));
        } else {
            for (TreeList* tree : m_trees)
                tree->SetCurrentIndex(-1);
        }
    };
    m_model.SelectInfoChanged = [this] { SyncCheckMarks(); };
    // A change reported while ShowEngineInfo is at work is left to the SyncLimits call near its
    // end, and one reported during SyncLimits does not start it again.
    m_limits.Changed = [this] {
        if (!m_syncing)
            SyncLimits();
    };
}

void EngineList::InitEngines(QString& engineList, const QString& preferredList, const QString& engineTypes)
{
    // The model takes in the engines first, because the filter lists and check marks below are
    // read from it.
    m_model.InitEngines(engineList, preferredList, engineTypes);
    m_limits.LoadSubmitOne();
    SyncFilters();
    SyncCheckMarks();
}

// Stores for each tab whether its tree is collapsed. Only state 3 counts as collapsed; any other,
// the 2 tested in UpdateCollapseCaption included, is stored as not collapsed. It reads the trees
// as they stand, so it has to run while they are still filled.
void EngineList::CleanUp()
{
    for (int i = 0; i < 2; ++i)
        EngineCatalogue::StoreCollapsed(i, m_trees[static_cast<size_t>(i)]->ListExpansionState() == 3);
}

// ---- filling ----

void EngineList::FillTree(int index)
{
    // Rebuilds one tab's tree from the model's rows. Redraw stays off from the clearing to the
    // last row, and the caption of the collapse button is worked out afterwards because it depends
    // on the finished tree.
    TreeList* tree = m_trees[static_cast<size_t>(index)];
    tree->Clear();
    tree->SetEnableRedraw(false);
    for (const EngineRow& row : m_model.Rows(index)) {
        switch (row.kind) {
        case EngineRow::Kind::Engine:
            // The current count is given as the index, so engines keep the model's order: with
            // three rows present the next one asks for index 3.
            tree->AddItem(row.text, tree->Count(), row.text, {}, true, row.checked, row.expanded);
            break;
        case EngineRow::Kind::SubRow:
            // The parent key ties the row to its engine. No checked state is passed on, as a
            // sub-row has none of its own; SyncCheckMarks skips such rows too.
            tree->AddItem(row.text, -1, row.text, row.parentKey, false, false, false, SubItemStar());
            break;
        case EngineRow::Kind::Generic:
            // Index 0 asks for the top of the list, wherever the row stands among the model's
            // rows.
            tree->AddItem(row.text, 0, row.text, {}, true, row.checked);
            break;
        }
    }
    tree->SetEnableRedraw(true);
    UpdateCollapseCaption(index);
    m_lblSelectInfo->setText(m_model.SelectInfoText());
}

// Brings the check marks of both trees in line with the model, which holds the true selection.
void EngineList::SyncCheckMarks()
{
    for (int i = 0; i < 2; ++i) {
        TreeList* tree = m_trees[static_cast<size_t>(i)];
        for (qint32 row = 0; row < tree->Count(); ++row) {
            // Sub-rows can bear the same text as an engine's own row, so only rows on the root are
            // compared.
            if (!tree->ItemIsOnRoot(row))
                continue;
            const QString text = tree->List(row);
            // Writes only where tree and model differ. A pass over rows already in step changes
            // nothing, so a change that comes back through TreeChecked and the model dies out.
            // Rows the model doesn't know keep their mark.
            if (m_model.IsInList(text) && tree->Selected(row) != m_model.Selected(text))
                tree->SetSelected(row, m_model.Selected(text));
        }
    }
    m_lblSelectInfo->setText(m_model.SelectInfoText());
}

void EngineList::SyncFilters()
{
    // The old value is saved rather than assuming false: this can run inside another sync, and
    // clearing the flag here would let the outer one's later writes pass for user actions.
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    auto fill = [](QComboBox* combo, const QStringList& texts, qsizetype current) {
        const QSignalBlocker block(combo);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown.append(combo->itemText(i));
        // The items are replaced only when the texts differ; if just the choice has changed, the
        // index alone is moved.
        if (shown != texts) {
            combo->clear();
            combo->addItems(texts);
        }
        // An index of -1 is allowed and leaves the combo with nothing chosen.
        combo->setCurrentIndex(static_cast<int>(current));
    };
    QStringList importance;
    for (const FilterEntry& entry : m_model.ImportanceEntries())
        importance.append(entry.text);
    fill(m_cboImportance, importance, m_model.ImportanceIndex());
    m_cboImportance->setToolTip(m_cboImportance->currentText());
    QStringList types;
    for (const FilterEntry& entry : m_model.TypeEntries())
        types.append(entry.text);
    fill(m_cboType, types, m_model.TypeIndex());
    m_cboType->setToolTip(m_cboType->currentText());
    // If the model's region is not among the entries, indexOf gives -1 and the combo shows no
    // region.
    fill(m_cboRegions, m_model.RegionEntries(), m_model.RegionEntries().indexOf(m_model.EngineRegion()));
    // The radio button's signals are not blocked, so here m_syncing alone keeps the toggled
    // handler from setting the order again.
    SortOption(m_model.SortOrder())->setChecked(true);
    m_syncing = wasSyncing;
}

// ---- host settings ----

QString EngineList::Caption() const { return m_lblCaption->text(); }
void EngineList::SetCaption(const QString& value) { m_lblCaption->setText(value); }
QString EngineList::AdditionalEngineListInfo() const { return m_lblAdditional->text(); }

void EngineList::SetAdditionalEngineListInfo(const QString& value)
{
    // The layout asks only whether there is a text, so it runs again when the line appears or
    // goes: from empty to "x" it does, from "x" to "y" it doesn't.
    const bool relayout = value.isEmpty() != m_lblAdditional->text().isEmpty();
    m_lblAdditional->setText(value);
    if (relayout)
        Relayout();
}

void EngineList::SetMultiSelect(bool value)
{
    m_model.MultiSelect = value;
    // Must come before Relayout, which reads from the labels' hidden state which of them need
    // room.
    ApplyMultiSelect();
    Relayout();
}

void EngineList::ApplyMultiSelect()
{
    const bool multi = m_model.MultiSelect;
    for (int i = 0; i < 2; ++i) {
        const auto at = static_cast<size_t>(i);
        m_trees[at]->SetCheckBoxesVisible(multi);
        m_selectAll[at]->setVisible(multi);
        m_selectNone[at]->setVisible(multi);
        // The collapse button needs both settings, because sub-rows are there to fold only when
        // the engines reached are listed.
        m_collapse[at]->setVisible(multi && m_model.ShowSubmittingIncludes);
    }
    m_lblSelectInfo->setVisible(multi);
}

// Hiding the frame also falls back to alphabetical order, through the option's toggled handler, so
// the lists don't keep an order the user can no longer see or change. The frame itself goes at the
// next Relayout.
void EngineList::SetHideSortFrame(bool value)
{
    m_hideSortFrame = value;
    if (value)
        m_sortOptions[0]->setChecked(true);
}

void EngineList::SetSubmitOneVisible(bool value)
{
    m_submitOneVisible = value;
    m_limits.SubmitOneVisible = value;
    m_chkSubmitOne->setVisible(value);
}

void EngineList::SetSubmitterLimitVisible(bool value)
{
    m_model.SubmitterLimitVisible = value;
    m_lblInfoSubmitLimit->setVisible(value);
    m_siteInfoCaptions[2]->setVisible(value);
    // Only hiding is done here. Whether the list shows when the setting is on depends on the
    // engine, and ShowEngineInfo decides it.
    if (!value)
        m_cboSubmissionLimit->hide();
}

void EngineList::SetShowSubmittingIncludes(bool value)
{
    m_model.ShowSubmittingIncludes = value;
    // Holds until the next ShowEngineInfo, which sets both labels from the reachVisible of the
    // engine shown.
    m_lblSubmittingIncludes->setVisible(value);
    m_lblInfoComments->setVisible(value);
}

void EngineList::SetSelected(const QString& engine, bool selected) { m_model.SetSelected(engine, selected); }

void EngineList::UnselectAll()
{
    // With single selection the chosen engine is the tree's current row, so that is cleared; with
    // multiple selection the choice lives in the model's check marks.
    if (!m_model.MultiSelect) {
        for (TreeList* tree : m_trees)
            tree->SetCurrentIndex(-1);
        return;
    }
    m_model.UnselectAll();
}

// Looks at the tree of the front tab alone; with no current row there the result is a null string.
QString EngineList::SelectedItem() const
{
    TreeList* tree = m_trees[static_cast<size_t>(EngineGeo() - 1)];
    return tree->CurrentIndex() < 0 ? QString() : tree->Text();
}

// The generic entry is made current in both trees and the tab stays as it is. Any other item is
// looked for in the global tree first, then in the regional one; an item found in neither changes
// nothing.
void EngineList::SetSelectedItem(const QString& item)
{
    if (item == m_model.GenericEngineText()) {
        for (TreeList* tree : m_trees)
            tree->SetCurrentIndex(tree->FindItem(item));
        return;
    }
    for (int i = 0; i < 2; ++i) {
        TreeList* tree = m_trees[static_cast<size_t>(i)];
        // The engine's own row, never a row of an engine another one reaches.
        const qint32 row = tree->FindRootItem(item);
        if (row < 0)
            continue;
        // The tab is switched before the row is set, because TreeClicked updates the panel only
        // for the tree in front.
        SetEngineGeo(i + 1);
        tree->SetCurrentIndex(row);
        tree->SetTopIndex(row);
        return;
    }
}

qint32 EngineList::EngineGeo() const { return m_tabBar->currentIndex() + 1; }

// Tabs count from 1, and a number other than 1 or 2 is ignored. The tab bar calls TabChanged from
// within setCurrentIndex, so the flag is up exactly while that runs and keeps StateChanged for
// tabs the user picks.
void EngineList::SetEngineGeo(qint32 tab)
{
    if (tab < 1 || tab > 2)
        return;
    m_tabFromCode = true;
    m_tabBar->setCurrentIndex(tab - 1);
    m_tabFromCode = false;
}

// Works as long as the enum runs from 0 to 3 in the order Alphabetical, Importance, Alexa,
// LinkPopularity, the order in which BuildControls makes the buttons.
QRadioButton* EngineList::SortOption(EngineSortOrder order) const
{
    return m_sortOptions[static_cast<size_t>(order)];
}

QImage EngineList::SubItemStarImage()
{
    return SubItemStar().Image();
}

QString EngineList::CutTextToFit(const QString& sText, int nWidth) const
{
    return EngineListLayout::CutTextToFit(sText, nWidth, *m_measurer, font());
}

QString EngineList::CutListToFit(const QString& sText, const QString& sDelimiter, int nWidth) const
{
    return EngineListLayout::CutListToFit(sText, sDelimiter, nWidth, *m_measurer, font());
}

// ---- the user's actions ----

void EngineList::TreeClicked(int index)
{
    TreeList* tree = m_trees[static_cast<size_t>(index)];
    // A tree behind the other tab must not overwrite the panel, which belongs to the tab in front;
    // the Click signal goes out in both cases.
    if (EngineGeo() == index + 1) {
        // Kept as a statement of its own: ChildEngineName reads what this call notes, and as two
        // arguments of one call their order would not be fixed.
        const QString text = tree->Text(); // also notes the reached engine of a sub-row
        ShowEngineInfo(text, tree->ChildEngineName());
    }
    emit Click();
}

void EngineList::TreeChecked(int index, qint32 row)
{
    TreeList* tree = m_trees[static_cast<size_t>(index)];
    // Without a valid row there is nothing to tell the model, but the selection text is refreshed
    // all the same.
    if (tree->Count() > 0 && row >= 0)
        m_model.RowChecked(index, tree->List(row), tree->Selected(row));
    m_lblSelectInfo->setText(m_model.SelectInfoText());
}

void EngineList::TabChanged(int tabIndex)
{
    // Anything but 1 is taken as the global tab, so the -1 of a tab bar without a current tab
    // can't index outside the arrays.
    const int index = tabIndex == 1 ? 1 : 0;
    m_panes[static_cast<size_t>(index)]->show();
    m_panes[static_cast<size_t>(1 - index)]->hide();
    TreeList* tree = m_trees[static_cast<size_t>(index)];
    if (m_model.AutoSelectFirstItem && tree->CurrentIndex() < 0 && tree->Count() > 0)
        tree->SetCurrentIndex(0);
    // Changing tabs thus also raises Click, so a host that listens to it learns of the new current
    // row.
    TreeClicked(index);
    // Until the picker is on screen isVisible is false, and focus is left where it is.
    if (tree->isVisible())
        tree->setFocus();
    // Shows the row by its List text without a child engine, or clears the panel when the tab has
    // no current row.
    ShowEngineInfo(tree->Count() > 0 && tree->CurrentIndex() >= 0 ? tree->List(tree->CurrentIndex()) : QString());
    // A tab the user picked changes what the lists show.
    if (!m_tabFromCode)
        emit StateChanged();
}

// State 2 offers collapsing and any other state offers expanding, so a partly open tree is opened
// fully first. CollapseOrExpandClicked makes the same test; the two have to agree, or the button
// would do the opposite of its caption.
void EngineList::UpdateCollapseCaption(int index)
{
    m_collapse[static_cast<size_t>(index)]->setText(m_trees[static_cast<size_t>(index)]->ListExpansionState() == 2
                                                        ? Text(425, "&Collapse All")
                                                        : Text(424, "&Expand All"));
}

void EngineList::CollapseOrExpandClicked(int index)
{
    TreeList* tree = m_trees[static_cast<size_t>(index)];
    if (tree->ListExpansionState() == 2)
        tree->CollapseAll();
    else
        tree->ExpandAll();
    UpdateCollapseCaption(index);
}

// ---- the information panel ----

void EngineList::ShowEngineInfo(const QString& engine, const QString& childEngine)
{
    // Remembered because the preferred check box writes to this engine and Relayout uses it to
    // decide whether there are values to fit again.
    m_infoEngine = engine;
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    const EngineInfoLines& lines = m_panel.ShowEngineInfo(engine, childEngine);
    m_fraSiteInfo->setTitle(lines.caption);
    ShowInfoValues(lines);
    SetLink(m_lblInfoDomain, lines.domainIsLink);
    // Where the limit list shows, it stands on the limit's line and holds the
    // limit; the line itself then stays empty.
    const bool limitList = m_model.SubmitterLimitVisible && lines.limitListVisible;
    m_lblInfoSubmitLimit->setText(limitList ? QString() : lines.submitLimit);
    m_cboSubmissionLimit->setVisible(limitList);
    m_lblInfoPopularity->setText(lines.popularity);
    m_lblAlexaRating->setText(lines.ranking);
    // Asks isHidden and not isVisible, which would be false for a label that is switched on while
    // the picker itself is not yet on screen.
    const bool reachWasShown = !m_lblSubmittingIncludes->isHidden();
    m_lblSubmittingIncludes->setVisible(lines.reachVisible);
    m_lblInfoComments->setVisible(lines.reachVisible);
    m_lblInfoComments->setWordWrap(lines.commentsWordWrap);
    SetLink(m_lblInfoComments, lines.commentsIsLink);
    m_chkPreferred->setVisible(lines.preferredVisible);
    m_chkPreferred->setChecked(lines.preferredChecked);
    SyncLimits();
    m_syncing = wasSyncing;
    // The heading and the engine list below it take up room, so when they appear or go the frames
    // are placed anew. Relayout then fits the values again to the new widths.
    if (lines.layoutDue || reachWasShown != lines.reachVisible)
        Relayout();
}

namespace {

EngineList::UrlOpener& InstalledUrlOpener()
{
    // One opener serves all pickers in the program. It is empty until SetUrlOpener is called, and
    // lblInfoDomain_Click does nothing while it is.
    static EngineList::UrlOpener opener;
    return opener;
}

} // namespace

void EngineList::SetUrlOpener(UrlOpener opener)
{
    InstalledUrlOpener() = std::move(opener);
}

bool EngineList::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, since the filter sees every kind of event the two labels
    // get.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_lblInfoDomain)
            lblInfoDomain_Click();
        else if (watched == m_lblInfoComments)
            lblInfoComments_Click();
    }
    // The event is passed on, so the label still handles the release itself.
    return QWidget::eventFilter(watched, event);
}

void EngineList::lblInfoDomain_Click()
{
    const QString address = m_panel.DomainLinkAddress();
    if (!m_panel.Lines().domainIsLink || address.isEmpty() || !InstalledUrlOpener())
        return;
    // The window the picker stands in: its MDI child, not the main window.
    QWidget* host = this;
    // Climbs until it meets a window, a widget directly inside an MDI child window, or one without
    // a parent. For a picker on a form in an MDI child the result is that form; a picker without a
    // parent is its own host.
    while (host->parentWidget() != nullptr && !host->isWindow()
           && qobject_cast<QMdiSubWindow*>(host->parentWidget()) == nullptr)
        host = host->parentWidget();
    InstalledUrlOpener()(address, host, this);
}

void EngineList::lblInfoComments_Click()
{
    if (!m_panel.Lines().reachVisible)
        return;
    // The engines a submission to this one reaches, one a line, in a small
    // read-only list over the picker's window.
    QDialog dialog(window());
    dialog.setObjectName(QStringLiteral("frmFileDisplay"));
    dialog.setWindowTitle(m_panel.ReachDialogCaption());
    dialog.resize(Twips::TwipsToPixelsX(4500), Twips::TwipsToPixelsY(4000));
    // The widgets below are made without a parent. Adding them to the dialog's layouts gives them
    // to the dialog, which is a local variable and deletes them when the method ends.
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(m_panel.ReachDialogText());
    text->setObjectName(QStringLiteral("txtFile"));
    text->setReadOnly(true);
    layout->addWidget(text, 1);
    auto* heading = new QLabel(m_panel.ReachDialogHeading());
    heading->setObjectName(QStringLiteral("lblInstructions"));
    heading->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(heading, 1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // Otherwise the read-only text could take the focus; this way a key press can close the dialog
    // at once.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    ModalWait::Exec(dialog, "EngineList::lblInfoComments_Click");
}

// A link line is blue and underlined with the hand pointer; any other in the
// button-text colour with the default pointer.
void EngineList::SetLink(QLabel* label, bool link)
{
    // Works on a copy of the label's font and changes only the underline, so bold type or another
    // size set elsewhere stays.
    QFont font = label->font();
    font.setUnderline(link);
    label->setFont(font);
    QPalette palette = label->palette();
    // The plain colour is read from the ButtonText role, which this method leaves alone, so a
    // former link gets its normal colour back.
    palette.setColor(QPalette::WindowText, link ? QColor(0, 0, 255) : palette.color(QPalette::ButtonText));
    label->setPalette(palette);
    if (link)
        label->setCursor(Qt::PointingHandCursor);
    else
        label->unsetCursor();
}

// Shows the limit list and the one-URL check box as the limits hold them.
void EngineList::SyncLimits()
{
    // Saved and restored because ShowEngineInfo calls this in the middle of its own sync.
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    {
        const QSignalBlocker block(m_cboSubmissionLimit);
        QStringList shown;
        for (int i = 0; i < m_cboSubmissionLimit->count(); ++i)
            shown.append(m_cboSubmissionLimit->itemText(i));
        // As in SyncFilters, the items are replaced only when they differ, and the index is set in
        // either case.
        if (shown != m_limits.Entries()) {
            m_cboSubmissionLimit->clear();
            m_cboSubmissionLimit->addItems(m_limits.Entries());
        }
        m_cboSubmissionLimit->setCurrentIndex(static_cast<int>(m_limits.SelectedIndex()));
    }
    m_chkSubmitOne->setChecked(m_limits.SubmitOne());
    m_syncing = wasSyncing;
}

// Lines count from 0, the type, to 5, the comments, in the order of the array; a number outside
// that range gives a null pointer.
QLabel* EngineList::InfoLine(int line) const
{
    const std::array<QLabel*, 6> lines{m_lblInfoType,      m_lblInfoDomain,  m_lblInfoSubmitLimit,
                                       m_lblInfoPopularity, m_lblAlexaRating, m_lblInfoComments};
    return line >= 0 && line < 6 ? lines[static_cast<size_t>(line)] : nullptr;
}

// ---- layout ----

void EngineList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

// Gathers what the layout depends on, turned into twips. It has no side effects, so RoomNeeded can
// take the result, alter it and compute a layout that is never applied.
EngineListLayout::Input EngineList::LayoutInput() const
{
    EngineListLayout::Input input;
    input.width = Twips::PixelsToTwipsX(width());
    input.height = Twips::PixelsToTwipsY(height());
    input.multiSelect = m_model.MultiSelect;
    // Visibility is read through isHidden, the widget's own setting, so that the layout also comes
    // out right before the picker is on screen.
    input.selectInfoVisible = !m_lblSelectInfo->isHidden();
    input.hasAdditionalInfo = !m_lblAdditional->text().isEmpty();
    input.submitLimitVisible = !m_lblInfoSubmitLimit->isHidden();
    input.hideSortFrame = m_hideSortFrame;
    input.submittingIncludesVisible = !m_lblSubmittingIncludes->isHidden();
    input.submitOneVisible = !m_chkSubmitOne->isHidden();
    for (size_t i = 0; i < input.siteInfoCaptionWidths.size(); ++i) {
        const QLabel* caption = m_siteInfoCaptions[i];
        // Takes the wider of the measured text and the label's own size hint, so the caption isn't
        // cut when the two disagree: 60 and 64 pixels give 64.
        input.siteInfoCaptionWidths[i] = Twips::PixelsToTwipsX(
            std::max(m_measurer->TextWidth(caption->text(), caption->font()), caption->sizeHint().width()));
    }
    // The buttons' captions; the third reads "Collapse All" or "Expand All".
    input.paneButtonWidths = {
        Twips::PixelsToTwipsX(CaptionFit::NeededWidth(m_selectAll[0])),
        Twips::PixelsToTwipsX(CaptionFit::NeededWidth(m_selectNone[0])),
        m_model.MultiSelect && m_model.ShowSubmittingIncludes
            ? Twips::PixelsToTwipsX(std::max(CaptionFit::NeededWidth(m_collapse[0], Text(425, "&Collapse All")),
                                             CaptionFit::NeededWidth(m_collapse[0], Text(424, "&Expand All"))))
            : 0.0,
    };
    const QLabel* heading = m_lblSubmittingIncludes;
    // The layout calls this with a width in twips and gets the height beyond a single line: a line
    // of 16 pixels that wraps to 48 adds 32, and a text that fits adds 0. It holds the label's
    // pointer, so the input must not outlive the picker.
    input.submittingIncludesExtraHeight = [heading](double width) {
        const int oneLine = heading->fontMetrics().height();
        const int wrapped = heading->heightForWidth(Twips::TwipsToPixelsX(width));
        return Twips::PixelsToTwipsY(std::max(0, wrapped - oneLine));
    };
    input.twipsPerPixelX = Twips::PixelsToTwipsX(1);
    input.twipsPerPixelY = Twips::PixelsToTwipsY(1);
    return input;
}

// The height in pixels the picker needs with the limit and reach lines shown wherever the host
// allows them, whatever the current engine shows, so that choosing another engine needs no further
// room.
int EngineList::RoomNeeded() const
{
    EngineListLayout::Input input = LayoutInput();
    input.submitLimitVisible = m_model.SubmitterLimitVisible;
    input.submittingIncludesVisible = m_model.ShowSubmittingIncludes;
    const EngineListLayout::Result r = EngineListLayout::Compute(input);
    // Rounded up so that no part of a pixel is lost: at 15 twips a pixel, 5180 twips are 345.3 and
    // give 346.
    return static_cast<int>(std::ceil(r.neededHeight / Twips::PixelsToTwipsY(1)));
}

// Grows the picker to the height it needs and never shrinks it. Calling it again with enough room
// does nothing.
void EngineList::TakeRoomNeeded()
{
    const int more = RoomNeeded() - height();
    if (more <= 0)
        return;
    // Taken before anything moves, as it marks which siblings stand below. A picker at y 10 and
    // 300 high has its bottom at 309, so a sibling at 310 moves down and one starting at 309
    // stays.
    const int bottom = geometry().bottom();
    if (QWidget* host = parentWidget()) {
        for (QWidget* sibling : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling != this && !sibling->isWindow() && sibling->y() > bottom)
                sibling->move(sibling->x(), sibling->y() + more);
        }
        if (host->isWindow()) {
            const QSize grown(host->width(), host->height() + more);
            // Equal minimum and maximum mean a window of fixed size, where a plain resize would be
            // held to the old limits; both have to be raised with it.
            if (host->minimumSize() == host->maximumSize())
                host->setFixedSize(grown);
            else
                host->resize(grown);
        }
    }
    resize(width(), height() + more);
}

// Computes the layout from the present state and places the widgets. The values are cut to length
// last, because the labels have their new widths only after they are placed.
void EngineList::Relayout()
{
    const EngineListLayout::Input input = LayoutInput();
    m_layout = EngineListLayout::Compute(input);
    const EngineListLayout::Result& r = m_layout;

    Place(m_lblCaption, r.caption);
    Place(m_picTab, r.tabArea);
    // The tab bar fills the strip above the panes, in the coordinates of the tab area and not of
    // the picker.
    Twips::Place(m_tabBar, 0, 0, r.tabArea.width(), EngineListLayout::PaneTop);
    const EngineListLayout::Pane* panes[] = {&r.global, &r.regional};
    for (size_t i = 0; i < 2; ++i) {
        Place(m_panes[i], panes[i]->pane);
        Place(m_trees[i], panes[i]->tree);
        Place(m_selectAll[i], panes[i]->selectAll);
        Place(m_selectNone[i], panes[i]->selectNone);
        Place(m_collapse[i], panes[i]->collapseOrExpand);
    }
    Place(m_cboRegions, r.regions);
    Place(m_lblSelectInfo, r.selectInfo);
    Place(m_lblAdditional, r.additionalInfo);
    if (r.additionalInfoVisible)
        m_lblAdditional->show();

    Place(m_fraFilterBy, r.filterFrame);
    Place(m_cboImportance, r.importance);
    Place(m_cboType, r.type);
    PlaceAuto(m_lblImportance, r.importanceLabel);
    PlaceAuto(m_lblType, r.typeLabel);

    m_fraSortBy->setVisible(r.sortFrameVisible);
    if (r.sortFrameVisible)
        Place(m_fraSortBy, r.sortFrame);

    Place(m_fraSiteInfo, r.siteInfoFrame);
    auto placeRow = [](QLabel* caption, QLabel* value, const EngineListLayout::InfoRow& row) {
        Place(caption, row.caption);
        Place(value, row.value);
    };
    placeRow(m_siteInfoCaptions[0], m_lblInfoType, r.typeRow);
    placeRow(m_siteInfoCaptions[1], m_lblInfoDomain, r.domainRow);
    // Rows the layout leaves out come as empty optionals, so they are tested before use; the
    // widgets then keep their former place.
    if (r.limitRow)
        placeRow(m_siteInfoCaptions[2], m_lblInfoSubmitLimit, *r.limitRow);
    if (r.submissionLimit)
        Place(m_cboSubmissionLimit, *r.submissionLimit);
    placeRow(m_siteInfoCaptions[3], m_lblInfoPopularity, r.popularityRow);
    placeRow(m_siteInfoCaptions[4], m_lblAlexaRating, r.rankingRow);
    if (r.submittingIncludes) {
        // The heading wraps at the frame's width.
        const int wrapWidth = Twips::TwipsToPixelsX(r.submittingIncludesWidth);
        // The height is taken for the same wrap width in pixels that the label gets, so the last
        // line of a wrapped heading isn't clipped.
        m_lblSubmittingIncludes->setGeometry(Twips::TwipsToPixelsX(r.submittingIncludes->x()),
                                             Twips::TwipsToPixelsY(r.submittingIncludes->y()), wrapWidth,
                                             m_lblSubmittingIncludes->heightForWidth(wrapWidth));
    }
    Place(m_lblInfoComments, r.comments);
    if (r.submitOne)
        Place(m_chkSubmitOne, *r.submitOne);
    Place(m_chkPreferred, r.preferred);
    // The values take the room their rows have now.
    if (!m_infoEngine.isEmpty())
        ShowInfoValues(m_panel.Lines());
}

// Cuts from the full texts in lines, not from what the labels hold, so characters cut earlier come
// back when the picker widens. It relies on the labels' present widths and so runs again after
// each placement.
void EngineList::ShowInfoValues(const EngineInfoLines& lines)
{
    // The engine's type is a value, not a caption: cut to its line, the tip holds all of it.
    const QString type = CutTextToFit(lines.type, m_lblInfoType->width());
    m_lblInfoType->setText(type);
    // The tip appears only when the text was in fact cut.
    m_lblInfoType->setToolTip(type == lines.type ? QString() : lines.type);
    m_lblInfoDomain->setToolTip(lines.domainIsLink ? lines.domain : QString());
    // Only a link is cut, with its full text in the tip; a domain that is not a link is shown
    // whole.
    m_lblInfoDomain->setText(lines.domainIsLink ? CutTextToFit(lines.domain, m_lblInfoDomain->width()) : lines.domain);
    m_lblInfoComments->setToolTip(lines.commentsIsLink ? lines.comments : QString());
    // The engine list follows the same rule: cut to one line as a link, otherwise left whole so
    // that it can wrap.
    m_lblInfoComments->setText(lines.commentsIsLink ? CutTextToFit(lines.comments, m_lblInfoComments->width())
                                                    : lines.comments);
}

#include "moc_engine_list.cpp"
