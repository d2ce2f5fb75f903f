/*
 * Backs a grid of tasks. charge swaps in the task list and, inside the same model reset, computes
 * each task's state picture once from the given day and reminder window. The pictures go in
 * m_images at the same index as their task. donnee answers what a view shows for each role, and
 * valeur gives each column's raw value; both reach the task through tache(), which checks the row.
 * The picture column only ever yields an icon and a tooltip, and the other two only display text.
 */
#include "tasks/ModeleTaches.h"

#include "app/Dates.h"
#include "base/Res.h"

TModeleTaches::TModeleTaches(QObject* parent) : TModeleGrille(parent) {}

QStringList TModeleTaches::Champs() {
    return {QStringLiteral("EtatTache"), QStringLiteral("DateEcheance"), QStringLiteral("LibelleTache")};
}

// Pictures are fixed at load time, so a change of day or of reminder window needs a new charge.
// m_images must stay parallel to m_taches, because donnee and valeur index it by the task's row.
// Replacing both between beginResetModel and endResetModel makes attached views drop every old row
// at once.
void TModeleTaches::charge(const QList<Tache>& taches, const QDate& aujourdhui, int nombreJoursAvantRappel) {
    beginResetModel();
    m_taches = taches;
    m_images.clear();
    for (const Tache& t : m_taches)
        m_images.append(ImageEtatTache(t, aujourdhui, nombreJoursAvantRappel));
    endResetModel();
}

// Null for any row outside the list, -1 included. The pointer aims into m_taches and is only good
// until the next charge replaces the list.
const Tache* TModeleTaches::tache(int ligne) const {
    return ligne >= 0 && ligne < m_taches.size() ? &m_taches.at(ligne) : nullptr;
}

int TModeleTaches::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_taches.size());
}

int TModeleTaches::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NombreColonnes;
}

// Gives -1 for a row that does not exist, so callers can tell "no task" from a real code.
int TModeleTaches::codeLigne(int ligne) const {
    const Tache* t = tache(ligne);
    return t ? t->codeTache : -1;
}

// The picture column gives its state as a plain int. Any column other than Image and DateEcheance
// falls to the label.
QVariant TModeleTaches::valeur(const QModelIndex& index) const {
    const Tache* t = tache(index.row());
    if (!t)
        return {};
    switch (index.column()) {
    case Image:
        return int(m_images.at(index.row()));
    case DateEcheance:
        return t->dateEcheance;
    default:
        return t->libelleTache;
    }
}

QVariant TModeleTaches::donnee(const QModelIndex& index, int role) const {
    const Tache* t = tache(index.row());
    if (!t)
        return {};
    switch (index.column()) {
    case Image:
        if (role == Qt::DecorationRole) {
            // The Aucune state breaks out to the final empty return, so such a row shows neither
            // an icon nor a tooltip.
            switch (m_images.at(index.row())) {
            case ImageTache::Terminee:
                return IconePetite(ImageRes::TacheTerminee);
            case ImageTache::AEcheance:
                return IconePetite(ImageRes::TacheAEcheance);
            case ImageTache::Aucune:
                break;
            }
        }
        if (role == Qt::ToolTipRole) {
            switch (m_images.at(index.row())) {
            case ImageTache::Terminee:
                return QStringLiteral("Tâche terminée");
            case ImageTache::AEcheance:
                return QStringLiteral("Tâche arrivée à échéance");
            case ImageTache::Aucune:
                break;
            }
        }
        return {};
    case DateEcheance:
        if (role == Qt::DisplayRole)
            return t->dateEcheance.toString(FORMAT_DATE);
        return {};
    case Libelle:
        if (role == Qt::DisplayRole)
            return t->libelleTache;
        return {};
    default:
        return {};
    }
}

// Only horizontal display titles are given. The picture column falls to default and gets an empty
// title.
QVariant TModeleTaches::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case DateEcheance:
        return QStringLiteral("Date Echéance");
    case Libelle:
        return QStringLiteral("Libellé tâche");
    default:
        return QString();
    }
}
