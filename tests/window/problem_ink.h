#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <vector>

// What a picture of the problem label shows: the runs of rows that hold ink
// (one a line of text) and the groups of inked columns set apart by at least
// `wordGap` blank columns (one a number, a sign or "="), each with the rows
// of its own ink in runs.
struct ProblemInk {
    int lines = 0;
    std::vector<QRect> groups;
    std::vector<int> rowRunsPerGroup;
};

// A pixel is ink when it lies at least halfway from the ground to the ink.
inline bool IsInk(QColor pixel, QColor ground, QColor ink) {
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    return distance(pixel, ground) * 2 >= distance(ink, ground);
}

inline int RowRuns(const std::vector<bool>& inked) {
    int runs = 0;
    for (std::size_t i = 0; i < inked.size(); ++i)
        if (inked[i] && (i == 0 || !inked[i - 1])) ++runs;
    return runs;
}

inline ProblemInk ReadProblemInk(const QImage& picture, QColor ground, QColor ink, int wordGap) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const auto inkAt = [&](int x, int y) { return IsInk(image.pixelColor(x, y), ground, ink); };
    std::vector<bool> rows(static_cast<std::size_t>(image.height())), columns(static_cast<std::size_t>(image.width()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inkAt(x, y)) rows[static_cast<std::size_t>(y)] = columns[static_cast<std::size_t>(x)] = true;

    ProblemInk seen;
    seen.lines = RowRuns(rows);
    int blank = wordGap;
    for (int x = 0; x < image.width(); ++x) {
        if (!columns[static_cast<std::size_t>(x)]) {
            ++blank;
            continue;
        }
        if (blank >= wordGap) seen.groups.push_back(QRect(x, 0, 1, image.height()));
        seen.groups.back().setRight(x);
        blank = 0;
    }
    for (const QRect& group : seen.groups) {
        std::vector<bool> groupRows(static_cast<std::size_t>(image.height()));
        for (int y = 0; y < image.height(); ++y)
            for (int x = group.left(); x <= group.right(); ++x)
                if (inkAt(x, y)) groupRows[static_cast<std::size_t>(y)] = true;
        seen.rowRunsPerGroup.push_back(RowRuns(groupRows));
    }
    return seen;
}
