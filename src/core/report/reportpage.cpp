/*
 * Keeps the head that every report page shares as one raw string literal and returns it as a
 * QString. The text stops right after the style sheet, so each caller adds its own title and
 * closes the head itself.
 */
#include "reportpage.h"

namespace qm::report {

namespace {

// The policy allows only inline styles and data: images. Inline SVG charts and the style block
// below still work, while scripts, fonts and any outside request are refused. The .chart and
// .chart-title rules style what barChartSvg writes.
const char kHead[] = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'">
<meta name="referrer" content="no-referrer">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body{font:14px/1.45 "DejaVu Sans",sans-serif;color:#222;margin:24px auto;max-width:1100px;padding:0 16px}
h1{font-size:24px;margin:0 0 4px}h2{font-size:19px;border-bottom:2px solid #3b6ea5;padding-bottom:2px;margin-top:32px}
h3{font-size:16px;margin:22px 0 4px}table{border-collapse:collapse;width:100%;margin:6px 0}
th,td{border:1px solid #ccd;padding:3px 6px;text-align:left;vertical-align:top;overflow-wrap:anywhere}
th{background:#eef2f7}td.n{text-align:right;white-space:nowrap}a{color:#1f4f86}
.charts{display:flex;flex-wrap:wrap;gap:18px}.chart{margin:0}.chart text{font-size:12px;fill:#222}
.chart .chart-title{font-size:13px;font-weight:bold}
.sev{display:inline-block;border-radius:3px;padding:0 6px;color:#fff;font-size:12px}
.sev-error{background:#b3261e}.sev-warning{background:#b26a00}.sev-notice{background:#3b6ea5}
.more{color:#555;font-style:italic}.muted{color:#555}
@media print{body{margin:0;max-width:none}h2{break-after:avoid}tr{break-inside:avoid}a{color:#222;text-decoration:none}}
</style>
)";

} // namespace

QString reportPageHead()
{
    return QString::fromUtf8(kHead);
}

} // namespace qm::report
