#pragma once

#include "edition/EtatPagine.h"

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QWidget>

// One page of the preview, drawn straight from the report at each paint (nothing kept), with
// the area of a found text highlighted.
class TVuePageEtat final : public QWidget {
    Q_OBJECT
public:
    TVuePageEtat(const TEtatPagine& etat, QWidget* parent = nullptr);

    void setPage(int page);
    // Pixels per millimetre.
    void setEchelle(double pixelsParMm);
    // The highlighted area in millimetres; an empty one clears it.
    void setSurlignage(const QRectF& zoneMm);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TEtatPagine& m_etat;
    int m_page = 0;
    double m_echelle = 1;
    QRectF m_surlignage;
};

// The thumbnails of the pages, drawn when a view first asks for one and kept in a small cache.
class TModeleMiniatures final : public QAbstractListModel {
    Q_OBJECT
public:
    TModeleMiniatures(const TEtatPagine& etat, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // After a new pagination.
    void recharge();
    // The size of every thumbnail.
    QSize taille() const;

private:
    const TEtatPagine& m_etat;
    mutable QCache<int, QImage> m_images;
};
