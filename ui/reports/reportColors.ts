// The colours of the income-by-service slices, largest first, and of the slice that gathers the
// groups beyond the seventh.
export const SERIES_COLORS = ['#2a78d6', '#1baf7a', '#eda100', '#008300', '#4a3aa7', '#e34948', '#e87ba4'] as const;
export const OTHER_COLOR = '#898781';
