#include "canvas.h"

#include <algorithm>
#include <cstdlib>

void FillRect(Canvas& canvas, int x, int y, int w, int h, uint8_t pen) {
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column)
      canvas.Set(column, row, pen);
  }
}

void FrameRect(Canvas& canvas, int x, int y, int w, int h, uint8_t pen) {
  FillRect(canvas, x, y, w, 1, pen);
  FillRect(canvas, x, y + h - 1, w, 1, pen);
  FillRect(canvas, x, y, 1, h, pen);
  FillRect(canvas, x + w - 1, y, 1, h, pen);
}

void FillDisc(Canvas& canvas, int cx2, int cy2, double r, uint8_t pen) {
  const double limit = r * r;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const double dx = (2 * x + 1 - cx2) / 2.0;
      const double dy = (2 * y + 1 - cy2) / 2.0;
      if (dx * dx + dy * dy <= limit) canvas.Set(x, y, pen);
    }
  }
}

void DrawLine(Canvas& canvas, int x0, int y0, int x1, int y1, uint8_t pen) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    canvas.Set(x0, y0, pen);
    if (x0 == x1 && y0 == y1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void DrawArt(Canvas& canvas, int x, int y, const std::vector<std::string>& rows,
             const std::string& key) {
  for (size_t row = 0; row < rows.size(); ++row) {
    for (size_t column = 0; column < rows[row].size(); ++column) {
      const char c = rows[row][column];
      if (c == '.' || c == ' ') continue;
      for (size_t k = 0; k + 1 < key.size(); k += 2) {
        if (key[k] == c) {
          canvas.Set(x + static_cast<int>(column), y + static_cast<int>(row),
                     static_cast<uint8_t>(key[k + 1]));
          break;
        }
      }
    }
  }
}

void DrawArtPen(Canvas& canvas, int x, int y, const std::vector<std::string>& rows, uint8_t pen,
                bool bold) {
  for (size_t row = 0; row < rows.size(); ++row) {
    for (size_t column = 0; column < rows[row].size(); ++column) {
      const char c = rows[row][column];
      if (c == '.' || c == ' ') continue;
      const int px = x + static_cast<int>(column);
      const int py = y + static_cast<int>(row);
      canvas.Set(px, py, pen);
      if (bold) canvas.Set(px + 1, py, pen);
    }
  }
}

int ArtWidth(const std::vector<std::string>& rows) {
  size_t width = 0;
  for (const std::string& row : rows)
    width = std::max(width, row.size());
  return static_cast<int>(width);
}

void Paste(Canvas& canvas, const Canvas& source, int x, int y) {
  for (int row = 0; row < source.height; ++row) {
    for (int column = 0; column < source.width; ++column) {
      const uint8_t pen = source.At(column, row);
      if (pen != 0) canvas.Set(x + column, y + row, pen);
    }
  }
}

Canvas Stack(const std::vector<Canvas>& pictures) {
  int height = 0;
  for (const Canvas& picture : pictures)
    height += picture.height;
  Canvas sheet(pictures.empty() ? 0 : pictures.front().width, height);
  int y = 0;
  for (const Canvas& picture : pictures) {
    Paste(sheet, picture, 0, y);
    y += picture.height;
  }
  return sheet;
}

void Outline(Canvas& canvas, uint8_t pen) {
  const Canvas before = canvas;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      if (before.At(x, y) != 0) continue;
      if (before.At(x - 1, y) || before.At(x + 1, y) || before.At(x, y - 1) ||
          before.At(x, y + 1)) {
        canvas.Set(x, y, pen);
      }
    }
  }
}

void DropShadow(Canvas& canvas, uint8_t pen) {
  const Canvas before = canvas;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      if (before.At(x, y) == 0 && before.At(x - 1, y - 1) != 0) canvas.Set(x, y, pen);
    }
  }
}

Canvas DrawSolids(int rows) {
  Canvas solids(768, rows * 31);
  for (int pen = 1; pen <= 31; ++pen)
    FillRect(solids, 0, rows * (pen - 1), 768, rows, static_cast<uint8_t>(pen));
  return solids;
}

Canvas DrawSwatches(int pitch, int height) {
  Canvas swatches(pitch * 31 + 1, height);
  for (int pen = 1; pen <= 31; ++pen)
    FillRect(swatches, (pen - 1) * pitch, 0, pitch - 1, height, static_cast<uint8_t>(pen));
  return swatches;
}

Canvas Scale2x(const Canvas& in) {
  Canvas out(in.width * 2, in.height * 2);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      const bool p = in.At(x, y) != 0;
      const bool a = in.At(x, y - 1) != 0;
      const bool b = in.At(x + 1, y) != 0;
      const bool c = in.At(x - 1, y) != 0;
      const bool d = in.At(x, y + 1) != 0;
      const bool quarter[4] = {
          (c == a && c != d && a != b) ? a : p, (a == b && a != c && b != d) ? b : p,
          (d == c && d != b && c != a) ? c : p, (b == d && b != a && d != c) ? d : p};
      for (int q = 0; q < 4; ++q) {
        if (quarter[q]) out.Set(2 * x + (q & 1), 2 * y + (q >> 1), 1);
      }
    }
  }
  return out;
}

double OrderedDither(int x, int y) {
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return kBayer[y % 4][x % 4] / 16.0 - 0.5;
}
