#pragma once

#include "keywords/keyword_basket_commands.h"
#include "keywords/keyword_basket_layout.h"
#include "keywords/keyword_basket_model.h"
#include "missions/ikeyword_basket.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class PropertyBag;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The keyword basket of the Reporter (layout 0), Page Builder (1) and page
// analysis (2) windows. A basket is made in its layout, and keeps it: the
// children it shows and the model's rules (the Page Builder's seven keywords,
// the analysis's entry line) follow that one number, which nothing changes
// later. Its keywords, options and rules are the KeywordBasketModel; the control shows the model in the children of its
// layout and hands the person's typing, clicks and keys to it. The keyword
// box shows the model's CR LF text with the box's own line ends. It fills no
// background of its own, so the tab page it sits on shows through.
class KeywordBasket : public QWidget, public IKeywordBasket {
    Q_OBJECT

public:
    using Layout = KeywordBasketModel::Layout;

    // A basket in that layout, set up for it.
    explicit KeywordBasket(Layout layout, QWidget* parent = nullptr);
    ~KeywordBasket() override;

    // ---- the stored layout (kbLayoutType, default 0) ----
    // A basket in the layout that the host's stored properties name (a value
    // that names no layout: the Reporter's).
    static KeywordBasket* FromProperties(const PropertyBag& bag, QWidget* parent = nullptr);
    void WriteProperties(PropertyBag& bag) const;

    KeywordBasketModel& Model() { return m_model; }
    const KeywordBasketModel& Model() const { return m_model; }
    // The import, help and saved-list commands (tests point their sources elsewhere).
    KeywordBasketCommands& Commands() { return *m_commands; }

    // Fills the basket straight from the keywords meta tag of MetaTagImportURL's page.
    void AutoFillFromMetaTag(bool suppressMessages) { m_commands->AutoFillFromMetaTag(suppressMessages); }

    // The address prompt with a browse button that the meta-tag import shows
    // (prompt, caption, default text, file filter -> the text, empty on
    // Cancel). The program installs its file-name dialog; without one a plain
    // input box asks.
    using FileNameAsker = std::function<QString(const QString& prompt, const QString& caption,
                                                const QString& defaultText, const QString& filter)>;
    static void SetFileNameAsker(FileNameAsker asker);

    // ---- IKeywordBasket ----
    QString KeywordsControlText() const override;
    void SetKeywordsControlText(const QString& text) override;
    qint32 KeywordsControlListIndex() const override;
    void SetKeywordsControlListIndex(qint32 index) override;
    void FocusKeywordsControl() override;
    qint32 LayoutType() const override { return m_model.LayoutType(); }
    bool Modified() const override { return m_model.Modified(); }
    void SetModified(bool modified) override { m_model.SetModified(modified); }
    void SetMetaTagImportURL(const QString& address) override { m_model.SetMetaTagImportURL(address); }
    QString Keywords() const override { return m_model.Keywords(); }
    void SetKeywords(const QString& keywords) override { m_model.SetKeywords(keywords); }
    qint32 KeywordCount() const override { return m_model.KeywordCount(); }
    void Clear() override { m_model.Clear(); }
    qint16 ReporterKeywordsChecked() const override { return qint16(m_model.ReporterKeywordsChecked()); }
    void SetReporterKeywordsChecked(qint16 value) override { m_model.SetReporterKeywordsChecked(value); }
    QString SelectedKeyword() const override { return m_model.SelectedKeyword(); }
    void SetSelectedKeyword(const QString& keyword) override { m_model.SetSelectedKeyword(keyword); }
    bool ExactMatch() const override { return m_model.ExactMatch(); }
    void SetExactMatch(bool value) override { m_model.SetExactMatch(value); }
    bool PartialMatch() const override { return m_model.PartialMatch(); }
    void SetPartialMatch(bool value) override { m_model.SetPartialMatch(value); }
    bool PartialMatchEnabled() const override { return m_model.PartialMatchEnabled(); }
    void SetPartialMatchEnabled(bool value) override { m_model.SetPartialMatchEnabled(value); }
    bool CaseSensitive() const override { return m_model.CaseSensitive(); }
    void SetCaseSensitive(bool value) override { m_model.SetCaseSensitive(value); }
    QString Engine() const override { return m_model.Engine(); }
    void SetEngine(const QString& engine) override { m_model.SetEngine(engine); }

    // The keywords control as a widget (the keyword box, or the list of the
    // page-analysis layout).
    QWidget* KeywordsControl() const;

    // The look: the page the control sits on shows through by itself.
    void ApplyTheme() {}
    void SpecifyTabPane(QWidget* pane) { Q_UNUSED(pane); }

    // The children, for hosts and tests (names as on the control's form).
    QLabel* lblComment() const { return m_lblComment; }
    QLabel* lblInfoGen1() const { return m_lblInfoGen1; }
    QLabel* lblPrimary() const { return m_lblPrimary; }
    QLabel* lblSecondary() const { return m_lblSecondary; }
    QPlainTextEdit* txtKeywords() const { return m_txtKeywords; }
    QLineEdit* txtEnterKeyword() const { return m_txtEnterKeyword; }
    QListWidget* lstKeywords() const { return m_lstKeywords; }
    QWidget* fraImportKeywords() const { return m_fraImportKeywords; }
    QRadioButton* optImportMethod(int index) const { return m_optImportMethod[size_t(index)]; }
    QPushButton* cmdImportKeywords() const { return m_cmdImportKeywords; }
    QPushButton* cmdKeywordHelp() const { return m_cmdKeywordHelp; }
    QWidget* fraReporter() const { return m_fraReporter; }
    QLabel* lblKeywordCount() const { return m_lblKeywordCount; }
    QCheckBox* chkSearchKeywords() const { return m_chkSearchKeywords; }
    QWidget* fraCritic() const { return m_fraCritic; }
    QCheckBox* chkCaseSensitive() const { return m_chkCaseSensitive; }
    QRadioButton* chkExactMatch() const { return m_chkExactMatch; }
    QRadioButton* chkPartialMatches() const { return m_chkPartialMatches; }
    QRadioButton* chkNeitherMatches() const { return m_chkNeitherMatches; }
    QWidget* fraKeywordListButtons() const { return m_fraKeywordListButtons; }
    QPushButton* cmdLoadList() const { return m_cmdLoadList; }
    QPushButton* cmdSaveList() const { return m_cmdSaveList; }
    QPushButton* cmdClearList() const { return m_cmdClearList; }
    QGroupBox* fraTwelveCommandments() const { return m_fraTwelveCommandments; }
    QLabel* lblSpamCaution() const { return m_lblSpamCaution; }
    QLabel* lblSearchCommandments() const { return m_lblSearchCommandments; }

signals:
    // The keywords or the options changed (the host marks its mission changed).
    void StatusChange();
    // The matching mode of the analysis, for the host's label.
    void UpdateCritic(const QString& sCaption);
    // The focus came into the control or left it.
    void GotFocus();
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Build();
    void InitializeControl();
    void Relayout();
    // Gives each caption in the frames its room in this platform's fonts: the
    // designed places grown to the captions' text, the frames to what they hold.
    void FitFrames();
    // The Page Builder's caution frame: its text wrapped, the link below it.
    void FitCaution();
    QWidget* Child(const QString& name) const;
    void ShowText();
    // The person edited the keyword box: the model takes the text, and the
    // box then shows what the model holds.
    void KeywordsEdited();
    // The incremental form of KeywordsEdited for one edit of the box whose
    // blocks are the model's lines: only the lines the edit touched are read
    // and handed to the model. False when the edit needs the whole text.
    bool EditLines();
    // Notes that the box now shows the model's text: its block count, and
    // whether its blocks are the model's lines one for one.
    void NoteBoxShowsModel();
    // Tells the person, in the status line, that characters a keyword cannot
    // hold were taken out of what they typed or pasted.
    void NoteRemovedCharacters();
    // The box shows this text (LF line ends) in place of what it holds.
    void RewriteBox(const QString& box, const QString& shown);
    void ShowItems();
    void ShowEntry();
    void ShowOptions();
    void OptionButtonClicked(KeywordBasketModel::Control option);
    void FocusChanged(QWidget* old, QWidget* now);

    class Dialogs;

    KeywordBasketModel m_model;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<KeywordBasketCommands> m_commands;
    KeywordBasketLayout::Geometry m_geometry; // the children's places, twips
    QHash<QWidget*, QRect> m_designed;        // the frames' children as designed, pixels
    bool m_showing = false; // the control is showing the model: no handler runs
    QString m_editedBoxText; // the box's text while an edit is handled
    QString m_editedText;    // the same, normalised as the model keeps it
    bool m_editRemoved = false; // normalising it took characters out
    bool m_boxTextKnown = false;
    bool m_textShownInEdit = false;
    // The edits of the box since it last showed the model's text (the
    // document's contentsChange), the last one's place, and its blocks then.
    int m_pendingEdits = 0;
    int m_editPosition = 0;
    int m_editRemovedChars = 0;
    int m_editAddedChars = 0;
    int m_shownBlocks = 1;
    bool m_blocksAreLines = true;
    bool m_linesEdit = false; // the model is taking an edit of lines

    QLabel* m_lblComment = nullptr;
    QLabel* m_lblInfoGen1 = nullptr;
    QLabel* m_lblPrimary = nullptr;
    QLabel* m_lblSecondary = nullptr;
    QPlainTextEdit* m_txtKeywords = nullptr;
    QLineEdit* m_txtEnterKeyword = nullptr;
    QListWidget* m_lstKeywords = nullptr;
    QWidget* m_fraImportKeywords = nullptr;
    QLabel* m_lblSelectInfo = nullptr;
    std::array<QRadioButton*, 3> m_optImportMethod{};
    QPushButton* m_cmdImportKeywords = nullptr;
    QPushButton* m_cmdKeywordHelp = nullptr;
    QWidget* m_fraReporter = nullptr;
    QLabel* m_lblKeywordCount = nullptr;
    QCheckBox* m_chkSearchKeywords = nullptr;
    QWidget* m_fraCritic = nullptr;
    QCheckBox* m_chkCaseSensitive = nullptr;
    QRadioButton* m_chkExactMatch = nullptr;
    QRadioButton* m_chkPartialMatches = nullptr;
    QRadioButton* m_chkNeitherMatches = nullptr;
    QWidget* m_fraKeywordListButtons = nullptr;
    QPushButton* m_cmdLoadList = nullptr;
    QPushButton* m_cmdSaveList = nullptr;
    QPushButton* m_cmdClearList = nullptr;
    QGroupBox* m_fraTwelveCommandments = nullptr;
    QLabel* m_lblSpamCaution = nullptr;
    QLabel* m_lblSearchCommandments = nullptr;
};
