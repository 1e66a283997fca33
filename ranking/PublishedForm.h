#pragma once
// "Публикувани класирания": the rankings whose places were recorded, newest
// first; two of them chosen show every card that moved between them with the
// reason, printed or saved as PDF like the ranking itself.
#include <QDialog>
#include <vector>

#include "Published.h"

class QLabel;
class QPushButton;
class QTableWidget;

class TPublishedForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPublishedForm(QWidget *parent = nullptr);

  QTableWidget *lvRankings;
  QTableWidget *lvMoves;
  QLabel *lbHint, *lbMoves;
  QPushButton *bCompare, *bPrint, *bPdf, *bClose;

  // The moves shown now (empty before a comparison).
  const std::vector<zv::RankingMove> &moves() const { return moves_; }

 public slots:
  // Reads the list of published rankings.
  void LoadRankings();
  // Compares the two chosen rankings, the earlier as A.
  void CompareClick();
  void PrintClick();
  void PdfClick();

 protected:
  void keyPressEvent(QKeyEvent *e) override;

 private:
  zv::TableReport report() const;
  // Whether two rankings have been compared (B is set by the comparison).
  bool compared() const { return b_.number != 0; }
  void chosenChanged();
  std::vector<zv::PublishedRanking> rankings_;  // oldest first
  std::vector<zv::RankingMove> moves_;
  zv::PublishedRanking a_, b_;
};
