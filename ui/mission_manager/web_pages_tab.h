#pragma once

#include "mission_manager/folder_mru.h"
#include "mission_manager/web_page_list.h"
#include "platform/file_system_watcher.h"
#include "ui/controls/multilist.h"
#include "ui/mission_manager/mission_manager_layout.h"

#include <QHash>

#include <functional>
#include <QWidget>

class FolderBoxInput;
class IMissionManagerHost;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

// The Mission Manager's "2. Web Pages" tab: the web pages and sub-folders of
// one folder, with the commands that show, edit, delete, analyse and
// link-check a page. The folder is watched and listed again when it changes.
class WebPagesTab : public QWidget, public MultiListHost {
    Q_OBJECT
public:
    WebPagesTab(IMissionManagerHost& host, QWidget* parent = nullptr);
    ~WebPagesTab() override;

    // Reads the tab's folder list (the fallback when none is kept), builds the
    // columns and lists the current folder.
    void Load(const QString& fallbackFolder);
    // Moves the controls that stretch to their places (px: twips to pixels).
    void Place(const MissionManagerLayout::Places& p, const std::function<int(double)>& px);
    // Makes the folder current and lists it.
    void AddFolderToWebpageMRU(const QString& folder);
    QString CurrentFolder() const { return m_folder; }
    // Lists the current folder anew. Asked for during a listing, it runs once
    // that listing has ended.
    void PopulateWebPageList();
    FileSystemWatcher& Watcher() { return m_watcher; }
    int SortCode() const;
    // Whether the current row is a page row; the page's full path.
    bool CurrentIsPage() const;
    QString CurrentPagePath() const;

    // The commands on the current page.
    void OpenInBrowser();
    void OpenInEditor();
    void OpenWith();
    void DeletePage();
    void Analyze();
    void LinkCheck();
    // A page renamed on disk keeps its listed size and time under the new name.
    void RenameEntry(const QString& oldName, const QString& newName);
    // Shows the page menu at a point of the list, as a right click does.
    QMenu* PreparePopup();

    // MultiListHost
    void GetCompareString(const QStringList& cells, QString& compareString) override;
    void FormatData(qint32 index, qint32 column, QString& text, QString& contentToolTip) override;
    void HeaderClick(qint32& columnIndex) override;
    void KeyDown(qint16& keyCode, qint16& shift) override;

    QComboBox* cboWebPageMRUFolder = nullptr;
    QPushButton* cmdSelectWebPageFolder = nullptr;
    QPushButton* cmdWebPageOpen = nullptr;
    QPushButton* cmdWebPageEdit = nullptr;
    QPushButton* cmdWebPageDelete = nullptr;
    QPushButton* cmdWebpageHelp = nullptr;
    MultiList* mlstWebpages = nullptr;
    QLabel* lblWebPagesListed = nullptr;
    QMenu* mnuWebPagePopup = nullptr;
    QAction* mnuWebPagePopupBrowse = nullptr;
    QAction* mnuWebPagePopupOpen = nullptr;
    QAction* mnuWebPagePopupOpenWith = nullptr;
    QAction* mnuWebPagePopupRename = nullptr;
    QAction* mnuWebPagePopupDelete = nullptr;
    QAction* mnuWebPagePopupCriticAnalysis = nullptr;
    QAction* mnuWebPagePopupLinkCheck = nullptr;

signals:
    // How many pages a listing has found so far (the load panel counts them).
    void PagesFound(int count);
    // The Help button: the tab's help topic.
    void HelpRequested();
    // F2 or the menu's Rename on a page row: the window's rename box edits it.
    void RenameRequested();
    // A folder picked from the box is being listed (false) or has been (true):
    // the window's load panel shows meanwhile.
    void LoadSwitch(bool enabled);

private:
    void DisplayWebpageItems();
    void mlstWebpages_DblClick();
    void mlstWebpages_MouseDown(int button);
    void StartEditor(const QString& program);
    void SortBy(int sortIndex);
    bool NotExistShown() const;
    void ShowNotExist();
    // The widths kept for the person; the columns of default width share
    // the list's width.
    void ApplyColumnWidths();
    void SpreadDefaultColumns();
    // The folder box: the text typed (Enter, or the focus leaving the box)
    // and a pick from its list.
    void cboWebPageMRUFolder_LostFocus();
    void cboWebPageMRUFolder_Click(int index);
    // Rebuilds the index from file name to its place in m_pages.
    void IndexPages();

    IMissionManagerHost& m_host;
    QLabel* m_listedLabel = nullptr;
    FileSystemWatcher m_watcher;
    FolderMru m_mru;
    QString m_folder;
    QList<WebPageList::WebPageEntry> m_pages;
    QHash<QString, qsizetype> m_pageByName;
    int m_sortIndex = 0;
    qint32 m_compareCounter = 0;
    bool m_listing = false;
    bool m_listAgain = false;
    bool m_viewBusy = false;
    bool m_editBusy = false;
    bool m_deleteBusy = false;
    bool m_pickBusy = false;
    FolderBoxInput* m_boxInput = nullptr;
    int m_found = 0;
};
