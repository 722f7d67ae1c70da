// Hand-made pictures laid out the way the symbol renderer records them:
// window (0, 0)-(W, -T), a background rectangle, bars, fonts and text runs,
// then the stock objects selected back and the own objects deleted.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "render/picture.h"

namespace samples {

struct Code39Layout {
  int narrow = 33;         // X, 0.001 cm
  int wide = 99;           // Wd
  int quietModules = 10;   // Q
  int barHeight = 1270;    // H
  int textHeight = 0;      // Tt: 0 for no text line
  int escapementTurn = 0;  // 0, or 1 / 2 for the vertical orientations
  bool transparent = false;
};

// Code 39 "*ABC*" (ISO/IEC 16388 character patterns, bar first, n narrow,
// w wide; a narrow gap after each character).
inline std::string code39Widths() {
  constexpr std::array<std::string_view, 5> kChars = {"nwnnwnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nwnnwnwnn"};
  std::string out;
  for (std::string_view c : kChars) {
    out += c;
    out += 'g';
  }
  out.pop_back();
  return out;
}

inline render::Picture code39Abc(const Code39Layout& l = {}) {
  const std::string widths = code39Widths();
  int width = 2 * l.quietModules * l.narrow;
  for (char c : widths) width += c == 'w' ? l.wide : l.narrow;
  const int height = l.barHeight + l.textHeight;
  const bool vertical = l.escapementTurn != 0;
  // Horizontal layout point -> picture point for the turned orientations.
  auto map = [&](int x, int y) -> render::Point {
    if (l.escapementTurn == 1) return {height + y, -x};
    if (l.escapementTurn == 2) return {-y, x - width};
    return {x, y};
  };

  render::PictureRecorder r;
  r.setWindowOrg(0, 0);
  if (vertical)
    r.setWindowExt(height, -width);
  else
    r.setWindowExt(width, -height);
  int backPen = -1, backBrush = -1;
  if (!l.transparent) {
    backBrush = r.createBrush({0xFFFFFF});
    r.selectObject(backBrush);
    backPen = r.createPen({render::kPenInsideFrame, 0, 0xFFFFFF});
    r.selectObject(backPen);
    if (vertical)
      r.rectangle(0, 0, height, -width);
    else
      r.rectangle(0, 0, width, -height);
    r.setBkMode(render::kBkTransparent);
    r.setBkColor(0xFFFFFF);
  } else {
    r.setBkMode(render::kBkTransparent);
  }
  const int barBrush = r.createBrush({0});
  r.selectObject(barBrush);
  const int barPen = r.createPen({render::kPenInsideFrame, 1, 0});
  r.selectObject(barPen);
  int x = l.quietModules * l.narrow;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const int w = widths[i] == 'w' ? l.wide : l.narrow;
    if (i % 2 == 0) {
      const render::Point a = map(x, 0), b = map(x + w, -l.barHeight);
      r.rectangle(a.x, a.y, b.x, b.y);
    }
    x += w;
  }
  int font = -1;
  if (l.textHeight > 0) {
    r.setTextColor(0);
    render::FontSpec f;
    f.height = l.textHeight;
    f.weight = 400;
    f.clipPrecision = 16;
    f.escapement = f.orientation = l.escapementTurn == 1 ? 900 : l.escapementTurn == 2 ? 2700 : 0;
    f.faceName = "Arial";
    font = r.createFont(f);
    r.selectObject(font);
    r.setTextAlign(render::kTaCenter | render::kTaTop);
    const std::string text = "*ABC*";
    const int cell = (width - 2 * l.quietModules * l.narrow) / static_cast<int>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int cx = l.quietModules * l.narrow + cell * static_cast<int>(i) + cell / 2;
      const render::Point at = map(cx, -l.barHeight);
      r.textOut(at.x, at.y, std::string(1, text[i]));
    }
  }
  r.selectStock(render::StockObject::SystemFont);
  r.selectStock(render::StockObject::BlackPen);
  r.selectStock(render::StockObject::BlackBrush);
  r.deleteObject(barPen);
  r.deleteObject(barBrush);
  if (font >= 0) r.deleteObject(font);
  if (!l.transparent) {
    r.deleteObject(backPen);
    r.deleteObject(backBrush);
  }
  return vertical ? r.finish(height, width) : r.finish(width, height);
}

// Every kind of record once or more: coloured pen and brush, a bold italic
// underlined font turned by 900, text needing escapes and Windows-1252
// conversion, a stock object selected twice, a slot freed and reused.
inline render::Picture handmade() {
  render::PictureRecorder r;
  r.setWindowOrg(0, 0);
  r.setWindowExt(1000, -500);
  const int brush = r.createBrush({0x0000FF});  // red
  r.selectObject(brush);
  const int pen = r.createPen({render::kPenInsideFrame, 20, 0xFF0000});  // blue
  r.selectObject(pen);
  r.rectangle(10, -20, 300, -400);
  r.setBkMode(render::kBkTransparent);
  r.setBkColor(0xFFFFFF);
  r.setTextColor(0x00FF00);
  render::FontSpec f;
  f.height = 120;
  f.escapement = f.orientation = 900;
  f.weight = 700;
  f.italic = true;
  f.underline = true;
  f.clipPrecision = 16;
  f.faceName = "Arial";
  const int font = r.createFont(f);
  r.selectObject(font);
  r.setTextAlign(render::kTaRight | render::kTaBaseline);
  r.textOut(500, -100, "A&<\x80\xE9\"");
  r.selectStock(render::StockObject::SystemFont);
  r.selectStock(render::StockObject::BlackPen);
  r.selectStock(render::StockObject::BlackBrush);
  r.deleteObject(pen);
  r.deleteObject(brush);
  const int second = r.createPen({render::kPenSolid, 0, 0x808080});
  r.selectObject(second);
  r.rectangle(600, -10, 990, -490);
  r.selectStock(render::StockObject::BlackPen);
  r.deleteObject(second);
  r.deleteObject(font);
  return r.finish(1000, 500);
}

}  // namespace samples
