// Behind both image previews, so that see-through parts show as grey and white squares of 16 px.
export const CHECKERBOARD_BACKGROUND = 'repeating-conic-gradient(#c8c8c8 0% 25%, #ffffff 0% 50%) 50% / 16px 16px';
