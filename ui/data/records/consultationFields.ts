// The consultation form's fields and the columns of `general_consultation_service` that hold them,
// shared by the detail records and the backup upgrades that move old form data into the columns.
export const CONSULTATION_FIELDS = [
  ['subjective', 'subjective'],
  ['objective', 'objective'],
  ['assessment', 'assessment'],
  ['plan', 'plan'],
  ['prescriptions', 'prescriptions'],
  ['recommendations', 'recommendations'],
  ['bp', 'bp'],
  ['heartRate', 'heart_rate'],
  ['temperature', 'temperature'],
  ['spo2', 'spo2'],
  ['weight', 'weight'],
  ['height', 'height'],
] as const;
