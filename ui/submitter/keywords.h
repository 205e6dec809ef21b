#pragma once

#include "submitter/keywords_stats.h"

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The keywords (one word or phrase a line), the web site's title and its description
// that engines ask for, with live statistics under the title and the description and
// optional limits: a text over its limit turns red and raises ExceededLimit at every
// re-evaluation. Texts go in and out with CR LF line breaks.
class Keywords : public QWidget {
    Q_OBJECT
public:
    explicit Keywords(QWidget* parent = nullptr);

    // Re-evaluates the title and the description as a keyword edit does.
    void UpdateStatus();

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool AlternateLayout() const { return m_alternateLayout; }
    void SetAlternateLayout(bool value) { m_alternateLayout = value; }

    QString KeywordsText() const;
    // Puts the text into the keyword box, then shows the number of its lines.
    void SetKeywords(const QString& text);
    QString WebSiteTitle() const;
    void SetWebSiteTitle(const QString& text);
    QString Description() const;
    void SetDescription(const QString& text);

    qint32 MaxTitleChars() const { return m_title.maxChars; }
    void SetMaxTitleChars(qint32 value);
    qint32 MaxTitleWords() const { return m_title.maxWords; }
    void SetMaxTitleWords(qint32 value);
    qint32 MaxDescriptionChars() const { return m_description.maxChars; }
    void SetMaxDescriptionChars(qint32 value);
    qint32 MaxDescriptionWords() const { return m_description.maxWords; }
    void SetMaxDescriptionWords(qint32 value);
    // Twips taken off the keyword box's height at the next resize.
    qint32 KeywordsTextHeightOffsite() const { return m_heightOffsite; }
    void SetKeywordsTextHeightOffsite(qint32 twips);

    QPlainTextEdit* KeywordsControl() const { return txtKeywords; }
    QLineEdit* WebSiteTitleControl() const { return txtTitle; }
    QPlainTextEdit* DescriptionControl() const { return txtDescription; }

    // True when the three boxes are all empty.
    bool IsEmpty() const;
    // Empties the three boxes.
    void Clear();
    // Cuts the title and the description word by word to their limits.
    void ApplyLimits();
    // Takes the other control's keywords, title and description.
    void CopyFrom(const Keywords& other);
    static qint32 CountWords(const QString& text) { return KeywordsStats::CountWords(text); }

    // The styled look is the desktop's own here: both do nothing.
    void ApplyTheme(bool bMakeTransparent) { (void)bMakeTransparent; }
    void SpecifyTabPane(QWidget* oTabPane) { (void)oTabPane; }

    QLabel* lblKeywords = nullptr;
    QToolButton* cmdKeywordTips = nullptr;
    QPlainTextEdit* txtKeywords = nullptr;
    QLabel* lblKeywordCount = nullptr;
    QLabel* lblTitle = nullptr;
    QToolButton* cmdTitleTips = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLabel* lblTitleInfo = nullptr;
    QLabel* lblDescription = nullptr;
    QToolButton* cmdDescriptionTips = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QLabel* lblDescriptionInfo = nullptr;

signals:
    void Change();
    void ExceededLimit(qint32 LimitField, qint32 LimitType, qint32 nMaxAllowed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void txtKeywords_Change();
    void txtTitle_Change();
    void txtDescription_Change();
    void Evaluate(KeywordsStats::LimitField field);

    KeywordsStats::Limits m_title;
    KeywordsStats::Limits m_description;
    qint32 m_heightOffsite = 0;
    bool m_alternateLayout = false;
};
