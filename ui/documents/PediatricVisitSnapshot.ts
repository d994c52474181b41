// What the pediatric consultation report prints, gathered by the pediatric print flow. Texts are
// drawn as given; an empty optional text counts as absent and leaves its line out.

/** One growth chart as a picture: the key of its title and a PNG data URL. */
export interface GrowthChartImage {
  titleKey: string;
  pngDataUrl: string;
}

export interface PediatricVisitSnapshot {
  patientName: string;
  /** The child's age at the visit, already worded; may be empty. */
  ageLabel: string;
  guardianLine?: string;
  weightKg?: string;
  lengthCm?: string;
  headCircumferenceCm?: string;
  temperature?: string;
  feeding?: string;
  milestones?: string;
  notes?: string;
  /** One worded line per dose given at the visit. */
  vaccinesGiven: string[];
  /** When the service was recorded; null for a stamp that names no moment (no footer date). */
  savedAt: Date | null;
  chartImages?: GrowthChartImage[];
}
