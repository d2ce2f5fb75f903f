#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

// The help window: HTML pages kept in the program's resources, with a table of contents, an
// index of keywords and named topic pages. One window serves the whole program.
class TfAide final : public QWidget {
    Q_OBJECT
public:
    explicit TfAide(QWidget* parent = nullptr);

    void montreSommaire();
    void montreIndex();
    // Shows the topic Html/<nom>.html; a missing topic shows a short notice instead.
    void montrePage(const QString& nom);
    QString pageAffichee() const { return m_page; }

    // The window, created on first use.
    static TfAide* instance();

private:
    void filtreIndex(const QString& texte);

    QTabWidget* m_onglets;
    QTreeWidget* m_sommaire;
    QLineEdit* m_eIndex;
    QListWidget* m_index;
    QTextBrowser* m_navigateur;
    QString m_page;
};

// The help file's resource folder (":/aide").
QString CheminAide();
void AfficheAideSommaire();
void AfficheAideIndex();
void AfficheAidePage(const QString& page);
