// Draws the program's bitmaps: the background tile, the status-bar separator, the
// tool-bar faces and the two icons. Run through draw_images.sh; the output directory is
// the only argument. Everything is drawn from code, so the images can be rebuilt at will.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

const QColor kFace(192, 192, 192);
const QColor kInk(24, 24, 24);
const QColor kShadow(128, 128, 128);
const QColor kPaper(255, 255, 255);
const QColor kTextLine(120, 120, 120);
const QColor kBoxFront(214, 162, 88);
const QColor kBoxTop(240, 204, 140);
const QColor kBoxSide(170, 118, 52);
const QColor kBoxInk(92, 52, 14);
const QColor kStrap(176, 32, 32);
const QColor kGreen(24, 150, 40);
const QColor kRed(208, 24, 24);
const QColor kBlue(32, 80, 200);
const QColor kGold(236, 186, 40);
const QColor kGoldDark(150, 104, 0);
const QColor kSteel(90, 90, 100);

QString outDir;

void Save(const QImage& image, const QString& name) {
  const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
}

QImage NewFace() {
  QImage image(50, 30, QImage::Format_RGB32);
  image.fill(kFace);
  return image;
}

// A painter with anti-aliasing; coordinates on pixel centres use .5.
struct Pen : QPainter {
  explicit Pen(QImage* image) : QPainter(image) { setRenderHint(QPainter::Antialiasing); }
};

QPen Stroke(const QColor& color, qreal width = 1.0) {
  QPen pen(color, width);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// A page with a folded corner; lines are drawn by the caller inside `r`.
void Document(QPainter& p, QRectF r, qreal fold = 5) {
  QPolygonF page;
  page << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold) << r.bottomRight()
       << r.bottomLeft();
  p.setPen(Stroke(kInk));
  p.setBrush(kPaper);
  p.drawPolygon(page);
  QPolygonF corner;
  corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
         << QPointF(r.right(), r.top() + fold);
  p.setBrush(QColor(210, 210, 210));
  p.drawPolygon(corner);
}

void TextLines(QPainter& p, qreal x0, qreal x1, qreal y, int count, qreal step = 3, const QColor& color = kTextLine) {
  p.setPen(Stroke(color));
  for (int i = 0; i < count; ++i) {
    const qreal right = (i % 3 == 2) ? x0 + (x1 - x0) * 0.6 : x1;
    p.drawLine(QPointF(x0, y + i * step), QPointF(right, y + i * step));
  }
}

// A closed cardboard box with a red strap: the archive. `r` is the front face.
void ArchiveBox(QPainter& p, QRectF r, qreal depth = 4) {
  QPolygonF top;
  top << r.topLeft() << QPointF(r.left() + depth, r.top() - depth) << QPointF(r.right() + depth, r.top() - depth)
      << r.topRight();
  QPolygonF side;
  side << r.topRight() << QPointF(r.right() + depth, r.top() - depth) << QPointF(r.right() + depth, r.bottom() - depth)
       << r.bottomRight();
  p.setPen(Stroke(kBoxInk));
  p.setBrush(kBoxTop);
  p.drawPolygon(top);
  p.setBrush(kBoxSide);
  p.drawPolygon(side);
  p.setBrush(kBoxFront);
  p.drawRect(r);
  // the strap, over front and top
  const qreal cx = r.center().x();
  p.setPen(Qt::NoPen);
  p.setBrush(kStrap);
  p.drawRect(QRectF(cx - 1.5, r.top() + 0.5, 3, r.height() - 1));
  QPolygonF strapTop;
  strapTop << QPointF(cx - 1.5, r.top() + 0.5) << QPointF(cx - 1.5 + depth, r.top() - depth + 0.5)
           << QPointF(cx + 1.5 + depth, r.top() - depth + 0.5) << QPointF(cx + 1.5, r.top() + 0.5);
  p.drawPolygon(strapTop);
  // a label on the front
  p.setPen(Stroke(kBoxInk));
  p.setBrush(QColor(250, 240, 214));
  const qreal lw = qMin<qreal>(8, (r.width() - 5) / 2 - 1);
  p.drawRect(QRectF(r.left() + 2, r.center().y() - 2, lw, 4));
}

// A thick arrow from `from` to `to` (horizontal or vertical or diagonal).
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, qreal shaft = 3, qreal head = 8) {
  const QLineF line(from, to);
  const qreal len = line.length();
  const QPointF u = (to - from) / len;
  const QPointF n(-u.y(), u.x());
  const QPointF neck = to - u * (head * 0.8);
  QPolygonF poly;
  poly << from + n * shaft / 2 << neck + n * shaft / 2 << neck + n * head / 2 << to << neck - n * head / 2
       << neck - n * shaft / 2 << from - n * shaft / 2;
  p.setPen(Stroke(color.darker(160), 1));
  p.setBrush(color);
  p.drawPolygon(poly);
}

// A padlock with its body's top left at (x, y), 12 x 10, the shackle above.
void Padlock(QPainter& p, qreal x, qreal y, bool closed) {
  QPainterPath shackle;
  const qreal left = x + 3, right = x + 9;
  if (closed) {
    shackle.moveTo(left, y);
    shackle.lineTo(left, y - 3);
    shackle.arcTo(QRectF(left, y - 6, right - left, 6), 180, -180);
    shackle.lineTo(right, y);
  } else {
    // raised and turned out of its right socket
    shackle.moveTo(left, y);
    shackle.lineTo(left, y - 5);
    shackle.arcTo(QRectF(left, y - 8, right - left, 6), 180, -180);
    shackle.lineTo(right, y - 4);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(Stroke(kInk, 3.2));
  p.drawPath(shackle);
  p.setPen(Stroke(QColor(200, 200, 210), 1.4));
  p.drawPath(shackle);
  p.setPen(Stroke(kGoldDark.darker(130)));
  p.setBrush(kGold);
  p.drawRoundedRect(QRectF(x, y, 12, 10), 1.5, 1.5);
  p.setPen(Stroke(QColor(255, 236, 150)));
  p.drawLine(QPointF(x + 1.5, y + 1.5), QPointF(x + 10.5, y + 1.5));
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(x + 6, y + 4.5), 1.4, 1.4);
  p.drawRect(QRectF(x + 5.5, y + 5, 1, 3));
}

// A small key lying horizontally, bow at the left, bow centre (x, y).
void Key(QPainter& p, qreal x, qreal y, qreal length = 14) {
  p.setPen(Stroke(kGoldDark.darker(130)));
  p.setBrush(kGold);
  QPainterPath key;
  key.addEllipse(QPointF(x, y), 3.5, 3.5);
  key.addRect(QRectF(x + 3, y - 1, length - 3, 2.5));
  key.addRect(QRectF(x + length - 4, y + 1.5, 1.5, 2.5));
  key.addRect(QRectF(x + length - 1.5, y + 1.5, 1.5, 3));
  key.setFillRule(Qt::WindingFill);
  p.drawPath(key.simplified());
  p.setBrush(kFace);
  p.drawEllipse(QPointF(x - 0.5, y), 1.2, 1.2);
}

// A yellow folder, open (front flap tilted) when `open`.
void Folder(QPainter& p, QRectF r, bool open) {
  p.setPen(Stroke(QColor(120, 90, 0)));
  p.setBrush(QColor(232, 196, 64));
  QPolygonF back;
  back << QPointF(r.left(), r.top() + 2) << QPointF(r.left() + 6, r.top() + 2) << QPointF(r.left() + 8, r.top())
       << QPointF(r.left() + 14, r.top()) << QPointF(r.left() + 16, r.top() + 2) << QPointF(r.right(), r.top() + 2)
       << r.bottomRight() << r.bottomLeft();
  p.drawPolygon(back);
  if (open) {
    QPolygonF flap;
    flap << QPointF(r.left() + 5, r.top() + r.height() * 0.45) << QPointF(r.right() + 5, r.top() + r.height() * 0.45)
         << r.bottomRight() << r.bottomLeft();
    p.setBrush(QColor(250, 224, 120));
    p.drawPolygon(flap);
  }
}

// A pencil with its tip at `tip`, turned by `angle` degrees from pointing left: a yellow
// body `length` long and `halfWidth` * 2 wide, a pink eraser, a wooden point.
void Pencil(QPainter& p, QPointF tip, qreal angle, qreal length, qreal halfWidth) {
  p.save();
  p.translate(tip);
  p.rotate(angle);
  p.setPen(Stroke(kInk));
  p.setBrush(QColor(246, 196, 40));
  p.drawRect(QRectF(4, -halfWidth, length, 2 * halfWidth));
  p.setBrush(QColor(230, 120, 130));
  p.drawRect(QRectF(4 + length, -halfWidth, 3, 2 * halfWidth));
  p.setBrush(QColor(238, 208, 160));
  QPolygonF point;
  point << QPointF(4, -halfWidth) << QPointF(0, 0) << QPointF(4, halfWidth);
  p.drawPolygon(point);
  p.restore();
}

// ---------------------------------------------------------------- tool-bar faces

// 220: the address list: a card-index box with the front card showing a person.
QImage Address1() {
  QImage image = NewFace();
  Pen p(&image);
  // cards behind
  p.setPen(Stroke(kInk));
  p.setBrush(QColor(236, 236, 210));
  p.drawRect(QRectF(16.5, 3.5, 24, 15));
  p.setBrush(QColor(246, 246, 226));
  p.drawRect(QRectF(13.5, 6.5, 24, 15));
  // front card with its tab
  p.setBrush(kPaper);
  QPolygonF card;
  card << QPointF(9.5, 10.5) << QPointF(14.5, 10.5) << QPointF(15.5, 8.5) << QPointF(22.5, 8.5) << QPointF(23.5, 10.5)
       << QPointF(34.5, 10.5) << QPointF(34.5, 26.5) << QPointF(9.5, 26.5);
  p.drawPolygon(card);
  // the person
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(15.5, 15.5), 2.6, 2.6);
  QPainterPath shoulders;
  shoulders.moveTo(11.5, 24);
  shoulders.cubicTo(11.5, 18.5, 19.5, 18.5, 19.5, 24);
  shoulders.closeSubpath();
  p.drawPath(shoulders);
  TextLines(p, 22, 32, 15.5, 3, 3, QColor(90, 90, 90));
  // a red index tab at the side
  p.setPen(Stroke(kInk));
  p.setBrush(kRed);
  p.drawRect(QRectF(40.5, 6.5, 3, 5));
  return image;
}

// 230: revenue analysis: axes with the rising running total and a coin.
QImage Address2() {
  QImage image = NewFace();
  Pen p(&image);
  p.setPen(Stroke(kInk));
  p.setBrush(kPaper);
  p.drawRect(QRectF(9.5, 2.5, 31, 25));
  // grid
  p.setPen(Stroke(QColor(200, 210, 230)));
  for (int y = 8; y <= 22; y += 5) p.drawLine(QPointF(14, y + 0.5), QPointF(39, y + 0.5));
  // axes
  p.setPen(Stroke(kInk));
  p.drawLine(QPointF(13.5, 4), QPointF(13.5, 24.5));
  p.drawLine(QPointF(13, 24.5), QPointF(39, 24.5));
  // running total: a rising staircase
  QPolygonF total;
  total << QPointF(14, 23) << QPointF(18, 23) << QPointF(18, 20) << QPointF(23, 20) << QPointF(23, 16)
        << QPointF(26, 16) << QPointF(26, 14) << QPointF(31, 14) << QPointF(31, 9) << QPointF(35, 9) << QPointF(35, 6)
        << QPointF(38.5, 6);
  p.setPen(Stroke(kRed, 2));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(total);
  return image;
}

// 321: choose the archive: an open folder holding a box.
QImage Lha1() {
  QImage image = NewFace();
  Pen p(&image);
  p.setPen(Stroke(QColor(120, 90, 0)));
  p.setBrush(QColor(232, 196, 64));
  QPolygonF back;
  back << QPointF(8.5, 8.5) << QPointF(14.5, 8.5) << QPointF(16.5, 6.5) << QPointF(23.5, 6.5) << QPointF(25.5, 8.5)
       << QPointF(38.5, 8.5) << QPointF(38.5, 26.5) << QPointF(8.5, 26.5);
  p.drawPolygon(back);
  ArchiveBox(p, QRectF(16.5, 9.5, 15, 11), 4);
  QPolygonF flap;
  flap << QPointF(12.5, 16.5) << QPointF(43.5, 16.5) << QPointF(38.5, 26.5) << QPointF(8.5, 26.5);
  p.setPen(Stroke(QColor(120, 90, 0)));
  p.setBrush(QColor(250, 222, 110));
  p.drawPolygon(flap);
  return image;
}

// 322: add files: a page goes into the box.
QImage Lha2() {
  QImage image = NewFace();
  Pen p(&image);
  ArchiveBox(p, QRectF(26.5, 11.5, 15, 14), 4);
  Document(p, QRectF(5.5, 4.5, 12, 16), 4);
  TextLines(p, 7.5, 14.5, 10.5, 3);
  Arrow(p, QPointF(16, 22), QPointF(27, 22), kGreen, 3, 8);
  // plus sign
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen.darker(120));
  p.drawRect(QRectF(17, 8, 7, 2.4));
  p.drawRect(QRectF(19.3, 5.6, 2.4, 7));
  return image;
}

// 323: delete files from the box: a page over the box, crossed out.
QImage Lha3() {
  QImage image = NewFace();
  Pen p(&image);
  ArchiveBox(p, QRectF(20.5, 12.5, 17, 13), 4);
  Document(p, QRectF(8.5, 3.5, 12, 16), 4);
  TextLines(p, 10.5, 17.5, 9.5, 3);
  QPen cross = Stroke(kRed, 3.2);
  cross.setCapStyle(Qt::RoundCap);
  p.setPen(cross);
  p.drawLine(QPointF(6, 4), QPointF(23, 20));
  p.drawLine(QPointF(23, 4), QPointF(6, 20));
  return image;
}

// 324: extract files: a page comes out of the box.
QImage Lha4() {
  QImage image = NewFace();
  Pen p(&image);
  ArchiveBox(p, QRectF(5.5, 11.5, 15, 14), 4);
  Arrow(p, QPointF(23, 18), QPointF(34, 18), kBlue, 3, 8);
  Document(p, QRectF(33.5, 5.5, 12, 16), 4);
  TextLines(p, 35.5, 42.5, 11.5, 3);
  return image;
}

// 325: the archive's contents: the box and the list of its members.
QImage Lha5() {
  QImage image = NewFace();
  Pen p(&image);
  ArchiveBox(p, QRectF(6.5, 12.5, 15, 13), 4);
  p.setPen(Stroke(kInk));
  p.setBrush(kPaper);
  p.drawRect(QRectF(25.5, 2.5, 19, 25));
  for (int i = 0; i < 6; ++i) {
    const qreal y = 6.5 + i * 3.5;
    p.setPen(Qt::NoPen);
    p.setBrush(i == 1 ? kRed : kBlue);
    p.drawRect(QRectF(27.5, y - 1, 2, 2));
    p.setPen(Stroke(kTextLine));
    p.drawLine(QPointF(31, y), QPointF(i % 2 ? 39 : 42, y));
  }
  return image;
}

// 326: self-extracting: the box becomes a program with a lightning bolt.
QImage Lha6() {
  QImage image = NewFace();
  Pen p(&image);
  ArchiveBox(p, QRectF(3.5, 12.5, 14, 13), 4);
  Arrow(p, QPointF(22, 19), QPointF(29, 19), kGreen, 3, 7);
  // a program window
  p.setPen(Stroke(kInk));
  p.setBrush(kPaper);
  p.drawRect(QRectF(29.5, 4.5, 17, 21));
  p.setBrush(QColor(0, 0, 160));
  p.drawRect(QRectF(29.5, 4.5, 17, 4));
  p.setPen(Qt::NoPen);
  p.setBrush(kFace);
  p.drawRect(QRectF(43, 5.5, 2.5, 2.5));
  // the bolt
  QPolygonF bolt;
  bolt << QPointF(40, 10.5) << QPointF(34, 18) << QPointF(37.5, 18) << QPointF(35, 24.5) << QPointF(42, 15.5)
       << QPointF(38.5, 15.5) << QPointF(41, 10.5);
  p.setPen(Stroke(kGoldDark));
  p.setBrush(kGold);
  p.drawPolygon(bolt);
  return image;
}

// 421: the Caesar keys: a cipher wheel (outer and inner alphabet ring) and a key.
QImage Crypto1() {
  QImage image = NewFace();
  Pen p(&image);
  const QPointF c(19.5, 15.5);
  p.setPen(Stroke(kInk));
  p.setBrush(QColor(246, 232, 170));
  p.drawEllipse(c, 12.5, 12.5);
  p.setBrush(QColor(170, 200, 240));
  p.drawEllipse(c, 8, 8);
  for (int i = 0; i < 16; ++i) {
    const qreal a = qDegreesToRadians(i * 22.5);
    const QPointF u(std::cos(a), std::sin(a));
    p.setPen(Stroke(QColor(110, 80, 20)));
    p.drawLine(c + u * 9.5, c + u * 12);
    const qreal b = a + qDegreesToRadians(11.25);
    const QPointF v(std::cos(b), std::sin(b));
    p.setPen(Stroke(QColor(30, 60, 140)));
    p.drawLine(c + v * 4.5, c + v * 7.5);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawEllipse(c, 1.8, 1.8);
  Key(p, 37, 15.5, 11);
  return image;
}

// 422: the shift-register keys: a row of bit cells with the feedback path, and a key.
QImage Crypto2() {
  QImage image = NewFace();
  Pen p(&image);
  // 5 x 7 pixel digits, sharp at this size
  static const char* const glyphs[2][7] = {{".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},
                                           {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}};
  const int bits[] = {1, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    const QRectF cell(2.5 + i * 8, 13.5, 8, 11);
    p.setPen(Stroke(kInk));
    p.setBrush(i == 0 ? QColor(200, 230, 200) : kPaper);
    p.drawRect(cell);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        if (glyphs[bits[i]][y][x] == '#') image.setPixelColor(4 + i * 8 + x, 16 + y, kBlue);
  }
  // feedback: from the last cell up, back to the left and down into the first
  QPainterPath back;
  back.moveTo(30.5, 13);
  back.lineTo(30.5, 6.5);
  back.lineTo(6.5, 6.5);
  back.lineTo(6.5, 10);
  p.setPen(Stroke(kRed, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(back);
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  QPolygonF head;
  head << QPointF(3.5, 9.5) << QPointF(9.5, 9.5) << QPointF(6.5, 13.5);
  p.drawPolygon(head);
  // XOR tap on the feedback line
  p.setPen(Stroke(kRed, 1));
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(18.5, 6.5), 3, 3);
  p.drawLine(QPointF(15.5, 6.5), QPointF(21.5, 6.5));
  p.drawLine(QPointF(18.5, 3.5), QPointF(18.5, 9.5));
  Key(p, 40, 19.5, 8);
  return image;
}

// 430: the editor: a spiral notepad and a pencil.
QImage Crypto3() {
  QImage image = NewFace();
  Pen p(&image);
  p.setPen(Stroke(kInk));
  p.setBrush(QColor(255, 252, 200));
  p.drawRect(QRectF(12.5, 4.5, 21, 23));
  TextLines(p, 15, 31, 11.5, 5, 3, QColor(110, 130, 200));
  p.setPen(Stroke(kInk, 1.2));
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 5; ++i) p.drawEllipse(QRectF(14.5 + i * 4, 2.5, 2.4, 4));
  // pencil from upper right down to its tip on the page
  Pencil(p, QPointF(29, 21), -50, 16, 2.5);
  return image;
}

// The file commands of Krypto: a page, and a padlock closed (encrypt) or open (decrypt).
// Continuous: the text runs as one meander through the page; line by line: each line
// ends with its own return mark.
QImage CryptoFile(bool encrypt, bool lineWise) {
  QImage image = NewFace();
  Pen p(&image);
  Document(p, QRectF(11.5, 2.5, 18, 25), 5);
  if (lineWise) {
    // separate lines, each with its own arrow head
    for (int i = 0; i < 5; ++i) {
      const qreal y = 9.5 + i * 3.5 + (i % 2 ? 0.5 : 0);
      const qreal end = i % 2 ? 22 : 25;
      p.setPen(Stroke(kBlue));
      p.drawLine(QPointF(14, y), QPointF(end - 2, y));
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      QPolygonF head;
      head << QPointF(end - 2.5, y - 2) << QPointF(end + 0.5, y) << QPointF(end - 2.5, y + 2);
      p.drawPolygon(head);
    }
  } else {
    // one line that runs on through the whole text
    QPainterPath meander;
    meander.moveTo(14, 8.5);
    for (int i = 0; i < 5; ++i) {
      const qreal y = 8.5 + i * 4;
      const bool right = i % 2 == 0;
      meander.lineTo(right ? 25.5 : 14.5, y);
      if (i < 4) meander.lineTo(right ? 25.5 : 14.5, y + 4);
    }
    p.setPen(Stroke(kBlue));
    p.setBrush(Qt::NoBrush);
    p.drawPath(meander);
  }
  Padlock(p, 28, 16, encrypt);
  return image;
}

// ---------------------------------------------------------------- address list buttons

QImage NewIcon(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// The arrow faces, 16 x 12: one or two solid triangles pointing `dx`, `dy`; blue for
// the views (sideways), green for the pages (up and down).
QImage ListArrow(int dx, int dy, bool twice) {
  QImage image = NewIcon(16, 12);
  Pen p(&image);
  const QColor fill = dx != 0 ? kBlue : kGreen;
  p.setPen(Stroke(fill.darker(170)));
  p.setBrush(fill);
  const int count = twice ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    // Along the arrow the triangles are 5 pixels deep, side by side when twice.
    const qreal along = twice ? (i == 0 ? -2.5 : 2.5) : 0;
    QPolygonF triangle;
    if (dx != 0) {
      const qreal tip = 8 + dx * (along * dx + 3);
      const qreal base = tip - dx * 6;
      triangle << QPointF(tip, 6) << QPointF(base, 1.5) << QPointF(base, 10.5);
    } else {
      const qreal tip = 6 + dy * (along * dy + 3);
      const qreal base = tip - dy * 6;
      triangle << QPointF(8, tip) << QPointF(3.5, base) << QPointF(12.5, base);
    }
    p.drawPolygon(triangle);
  }
  return image;
}

// An index card with a blue person and text lines, inside `r`.
void IndexCard(QPainter& p, QRectF r) {
  p.setPen(Stroke(kInk));
  p.setBrush(kPaper);
  p.drawRect(r);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  const QPointF head(r.left() + 4.5, r.top() + 4.5);
  p.drawEllipse(head, 2, 2);
  QPainterPath shoulders;
  shoulders.moveTo(head.x() - 3.5, r.top() + 11);
  shoulders.cubicTo(head.x() - 3.5, head.y() + 2.5, head.x() + 3.5, head.y() + 2.5, head.x() + 3.5, r.top() + 11);
  shoulders.closeSubpath();
  p.drawPath(shoulders);
  TextLines(p, r.left() + 9.5, r.right() - 2, r.top() + 3.5, int((r.height() - 5) / 3), 3, kTextLine);
}

// 1111 "Ändern": the card and a pencil writing on it.
QImage ListChange() {
  QImage image = NewIcon(24, 24);
  Pen p(&image);
  IndexCard(p, QRectF(1.5, 3.5, 20, 14));
  Pencil(p, QPointF(11, 20), -45, 12, 2);
  return image;
}

// 1112 "Löschen": the card crossed out in red.
QImage ListDelete() {
  QImage image = NewIcon(24, 24);
  Pen p(&image);
  IndexCard(p, QRectF(1.5, 4.5, 20, 14));
  QPen cross = Stroke(kRed, 3);
  cross.setCapStyle(Qt::RoundCap);
  p.setPen(cross);
  p.drawLine(QPointF(6, 6), QPointF(20, 21));
  p.drawLine(QPointF(20, 6), QPointF(6, 21));
  return image;
}

// 1113 "Suchen": the card under a magnifying glass.
QImage ListFind() {
  QImage image = NewIcon(24, 24);
  Pen p(&image);
  IndexCard(p, QRectF(1.5, 2.5, 20, 14));
  QPen handle = Stroke(kInk, 3.2);
  handle.setCapStyle(Qt::RoundCap);
  p.setPen(handle);
  p.drawLine(QPointF(17.5, 18.5), QPointF(22, 23));
  p.setPen(Stroke(kSteel, 1.6));
  p.setBrush(QColor(200, 225, 255, 190));
  p.drawEllipse(QPointF(13.5, 14.5), 5, 5);
  return image;
}

// 1114 "Ablage": a clipboard holding a sheet with a table.
QImage ListCopy() {
  QImage image = NewIcon(32, 32);
  Pen p(&image);
  p.setPen(Stroke(kBoxInk));
  p.setBrush(kBoxSide);
  p.drawRoundedRect(QRectF(4.5, 3.5, 23, 27), 2, 2);
  p.setPen(Stroke(kInk));
  p.setBrush(kPaper);
  p.drawRect(QRectF(7.5, 7.5, 17, 20));
  // the table: a header row and columns
  p.setPen(Stroke(kBlue));
  p.drawLine(QPointF(9, 11.5), QPointF(23, 11.5));
  p.setPen(Stroke(kTextLine));
  for (int row = 0; row < 4; ++row) p.drawLine(QPointF(9, 14.5 + row * 3), QPointF(23, 14.5 + row * 3));
  p.setPen(Stroke(QColor(170, 170, 170)));
  for (qreal x : {13.5, 18.5}) p.drawLine(QPointF(x, 10), QPointF(x, 25));
  // the clip
  p.setPen(Stroke(kInk));
  p.setBrush(QColor(200, 200, 210));
  p.drawRoundedRect(QRectF(11.5, 1.5, 9, 5), 1.5, 1.5);
  return image;
}

// 1115 "Drucken": a printer with a printed sheet coming out.
QImage ListPrint() {
  QImage image = NewIcon(32, 32);
  Pen p(&image);
  // the sheet waiting at the back
  p.setPen(Stroke(kInk));
  p.setBrush(kPaper);
  p.drawRect(QRectF(8.5, 2.5, 15, 10));
  // the body
  p.setBrush(QColor(170, 170, 178));
  p.drawRoundedRect(QRectF(2.5, 11.5, 27, 12), 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawRect(QRectF(24, 14, 3, 2));
  // the printed sheet in front
  p.setPen(Stroke(kInk));
  p.setBrush(kPaper);
  p.drawRect(QRectF(7.5, 18.5, 17, 12));
  TextLines(p, 10, 22, 21.5, 3, 3);
  return image;
}

// ---------------------------------------------------------------- the rest

// Smooth noise that repeats every `period` pixels, for a seamless tile.
double PeriodicNoise(double x, double y, int cells, int period, quint32 seed) {
  auto value = [&](int i, int j) {
    i = ((i % cells) + cells) % cells;
    j = ((j % cells) + cells) % cells;
    quint32 h = seed ^ (quint32(i) * 73856093u) ^ (quint32(j) * 19349663u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFF) / 65535.0;
  };
  const double fx = x * cells / period, fy = y * cells / period;
  const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  double tx = fx - ix, ty = fy - iy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const double a = value(ix, iy), b = value(ix + 1, iy), c = value(ix, iy + 1), d = value(ix + 1, iy + 1);
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

// The background of the main window: a calm blue-grey stone that tiles without seams,
// with a faint embossed diamond lattice.
QImage Tile() {
  QImage image(120, 120, QImage::Format_RGB32);
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 120; ++x) {
      double n = 0.5 * PeriodicNoise(x, y, 4, 120, 11) + 0.3 * PeriodicNoise(x, y, 8, 120, 23) +
                 0.2 * PeriodicNoise(x, y, 20, 120, 37);
      n += 0.06 * (PeriodicNoise(x, y, 60, 120, 51) - 0.5);
      const double shade = (n - 0.5) * 26;
      image.setPixel(x, y,
                     qRgb(qBound(0, int(86 + shade), 255), qBound(0, int(112 + shade), 255),
                          qBound(0, int(136 + shade * 1.1), 255)));
    }
  }
  // diamond lattice: lines x + y = k * 60 and x - y = k * 60, light above, dark below
  auto blend = [&](int x, int y, int delta) {
    x = ((x % 120) + 120) % 120;
    y = ((y % 120) + 120) % 120;
    const QColor c = image.pixelColor(x, y);
    image.setPixelColor(
        x, y,
        QColor(qBound(0, c.red() + delta, 255), qBound(0, c.green() + delta, 255), qBound(0, c.blue() + delta, 255)));
  };
  for (int t = 0; t < 120; ++t) {
    for (int k = 0; k < 2; ++k) {
      const int off = k * 60;
      blend(t, off - t, 14);
      blend(t, off - t + 1, -12);
      blend(t, t + off, 14);
      blend(t, t + off + 1, -12);
    }
  }
  return image;
}

// The status-bar separator, 6 x 18: the right edge of one sunken field (white), a strip of
// bar grey, the left edge of the next field (grey); the bar's own top and bottom lines
// run through it.
QImage Separator() {
  QImage image(6, 18, QImage::Format_RGB32);
  image.fill(kFace);
  for (int x = 0; x < 6; ++x) {
    image.setPixelColor(x, 0, Qt::white);
    image.setPixelColor(x, 17, kShadow);
  }
  for (int y = 2; y <= 15; ++y) image.setPixelColor(0, y, Qt::white);
  for (int y = 2; y <= 14; ++y) image.setPixelColor(5, y, kShadow);
  image.setPixelColor(5, 15, Qt::white);
  return image;
}

// A 16 x 16 icon from a character map; '.' is transparent.
QImage PixelIcon(const char* const rows[16], const std::map<char, QColor>& colors) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (rows[y][x] != '.') image.setPixelColor(x, y, colors.at(rows[y][x]));
  return image;
}

QImage ProgramIcon16() {
  static const char* const rows[16] = {
      "KKKKKKKKKKKKKK..", "KBBSSSSSSSSBBBK.", "KBBSSSSSSbbSBBBK", "KBBSSSSSSbbSBBBK",
      "KBBSSSSSSbbSBBBK", "KBBSSSSSSSSSBBBK", "KBBBBBBBBBBBBBBK", "KBWWWWWWWWWWWWBK",
      "KBWRRWWWWWWWWWBK", "KBWRRWWLLLLLLWBK", "KBWWWWWWWWWWWWBK", "KBRRRRWWLLLLLWBK",
      "KBRRRRWWWWWWWWBK", "KBRRRRWWLLLLLWBK", "KBWWWWWWWWWWWWBK", "KKKKKKKKKKKKKKKK",
  };
  return PixelIcon(rows, {{'K', QColor(10, 24, 60)},
                          {'B', QColor(34, 78, 160)},
                          {'b', QColor(34, 78, 160)},
                          {'S', QColor(200, 204, 212)},
                          {'W', QColor(252, 250, 240)},
                          {'R', QColor(200, 30, 30)},
                          {'L', QColor(120, 150, 210)}});
}

QImage ChartIcon16() {
  static const char* const rows[16] = {
      "KKKKKKKKKKKKKKKK", "KWWWWWWWWWWWWWWK", "KWKWWWWWWWWWWRRK", "KWKWWWWWWWWWRRWK",
      "KWKWWWWWWWWRRWWK", "KWKWWWWWWWRRWGGK", "KWKWWWWWWRRWWGGK", "KWKWWWWWRRWGGGGK",
      "KWKWWWWRRWWGGGGK", "KWKWWWRRWGGGGGGK", "KWKWWRRWWGGGGGGK", "KWKWRRWGGGGGGGGK",
      "KWKRRGGGGGGGGGGK", "KWKKKKKKKKKKKKWK", "KWWWWWWWWWWWWWWK", "KKKKKKKKKKKKKKKK",
  };
  return PixelIcon(rows, {{'K', QColor(40, 40, 40)},
                          {'W', QColor(252, 252, 246)},
                          {'G', QColor(60, 160, 80)},
                          {'R', QColor(210, 30, 30)}});
}

// The program icon: a diskette with a personalised label, drawn on a 64-unit grid.
QImage ProgramIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  Pen p(&image);
  p.scale(size / 64.0, size / 64.0);
  const bool small = size < 32;
  const qreal line = small ? 64.0 / size : qMax(1.0, 64.0 / size);
  // body with the cut corner
  QPolygonF body;
  body << QPointF(4, 4) << QPointF(54, 4) << QPointF(60, 10) << QPointF(60, 60) << QPointF(4, 60);
  p.setPen(Stroke(QColor(10, 24, 60), line));
  p.setBrush(QColor(34, 78, 160));
  p.drawPolygon(body);
  // shutter
  p.setPen(Stroke(QColor(70, 70, 80), line));
  p.setBrush(QColor(200, 204, 212));
  p.drawRect(QRectF(16, 4, 30, small ? 20 : 19));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(34, 78, 160));
  p.drawRect(QRectF(36, 7.5, 6, 12));
  // label
  p.setPen(Stroke(QColor(60, 60, 60), line));
  p.setBrush(QColor(252, 250, 240));
  p.drawRect(QRectF(10, 30, 44, 28));
  if (!small) {
    p.setPen(Stroke(QColor(150, 170, 210), line));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(28, 38 + i * 7), QPointF(50, 38 + i * 7));
  }
  // the customer on the label
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 30, 30));
  p.drawEllipse(QPointF(small ? 32 : 19.5, 38), small ? 5 : 4.5, small ? 5 : 4.5);
  QPainterPath shoulders;
  const qreal cx = small ? 32 : 19.5;
  const qreal half = small ? 10 : 8;
  shoulders.moveTo(cx - half, 57);
  shoulders.cubicTo(cx - half, 43, cx + half, 43, cx + half, 57);
  shoulders.closeSubpath();
  p.drawPath(shoulders);
  return image;
}

// The chart icon: a sheet with axes, rising bars and the running total.
QImage ChartIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  Pen p(&image);
  p.scale(size / 64.0, size / 64.0);
  const qreal line = qMax(1.0, 64.0 / size);
  p.setPen(Stroke(QColor(40, 40, 40), line));
  p.setBrush(QColor(252, 252, 246));
  p.drawRect(QRectF(4, 4, 56, 56));
  p.setPen(Qt::NoPen);
  const QColor bar(60, 160, 80);
  const int heights[] = {10, 16, 14, 24, 30};
  for (int i = 0; i < 5; ++i) {
    p.setBrush(bar);
    p.drawRect(QRectF(14 + i * 9, 52 - heights[i], 6, heights[i]));
  }
  p.setPen(Stroke(QColor(40, 40, 40), line * 1.5));
  p.drawLine(QPointF(10, 8), QPointF(10, 53));
  p.drawLine(QPointF(9, 53), QPointF(57, 53));
  QPen red = Stroke(QColor(210, 30, 30), size < 32 ? 6 : 4);
  red.setJoinStyle(Qt::RoundJoin);
  red.setCapStyle(Qt::RoundCap);
  p.setPen(red);
  QPolygonF total;
  total << QPointF(13, 46) << QPointF(22, 40) << QPointF(31, 34) << QPointF(40, 24) << QPointF(49, 16)
        << QPointF(55, 10);
  p.drawPolyline(total);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_images OUTPUT_DIRECTORY\n");
    return 2;
  }
  outDir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(outDir);

  Save(Tile(), QStringLiteral("tile"));
  Save(Separator(), QStringLiteral("statusbarseparator"));

  const std::pair<const char*, std::function<QImage()>> faces[] = {
      {"address1", Address1},
      {"address2", Address2},
      {"lha1", Lha1},
      {"lha2", Lha2},
      {"lha3", Lha3},
      {"lha4", Lha4},
      {"lha5", Lha5},
      {"lha6", Lha6},
      {"crypto1", Crypto1},
      {"crypto2", Crypto2},
      {"crypto3", Crypto3},
      {"crypto4", [] { return CryptoFile(true, false); }},
      {"crypto5", [] { return CryptoFile(true, true); }},
      {"crypto6", [] { return CryptoFile(false, false); }},
      {"crypto7", [] { return CryptoFile(false, true); }},
  };
  for (const auto& [name, draw] : faces) Save(draw(), QString::fromLatin1(name));

  const std::pair<const char*, std::function<QImage()>> listButtons[] = {
      {"addresslist_left", [] { return ListArrow(-1, 0, false); }},
      {"addresslist_right", [] { return ListArrow(1, 0, false); }},
      {"addresslist_first", [] { return ListArrow(-1, 0, true); }},
      {"addresslist_last", [] { return ListArrow(1, 0, true); }},
      {"addresslist_up", [] { return ListArrow(0, -1, false); }},
      {"addresslist_down", [] { return ListArrow(0, 1, false); }},
      {"addresslist_top", [] { return ListArrow(0, -1, true); }},
      {"addresslist_bottom", [] { return ListArrow(0, 1, true); }},
      {"addresslist_change", ListChange},
      {"addresslist_delete", ListDelete},
      {"addresslist_find", ListFind},
      {"addresslist_copy", ListCopy},
      {"addresslist_print", ListPrint},
  };
  for (const auto& [name, draw] : listButtons) Save(draw(), QString::fromLatin1(name));

  Save(ProgramIcon(64), QStringLiteral("vendolux"));
  Save(ProgramIcon16(), QStringLiteral("vendolux-16"));
  for (int size : {32, 48, 128, 256}) Save(ProgramIcon(size), QStringLiteral("vendolux-%1").arg(size));
  Save(ChartIcon(64), QStringLiteral("zanalysis"));
  Save(ChartIcon16(), QStringLiteral("zanalysis-16"));
  Save(ChartIcon(32), QStringLiteral("zanalysis-32"));
  return 0;
}
