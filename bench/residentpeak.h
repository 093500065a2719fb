#pragma once

// The most memory the process has held resident, in megabytes: over the
// whole run, and over a stretch of it (the intake of a drop, without what
// the benchmark's own list commands hold afterwards).
double PeakResidentMegabytes();
// Starts a stretch: the kernel's mark of the peak is set to what is resident
// now. The peak of the whole run stays what it was.
void StartResidentStretch();
// The peak since StartResidentStretch; the peak of the whole run where the
// kernel cannot set its mark back.
double StretchPeakResidentMegabytes();
