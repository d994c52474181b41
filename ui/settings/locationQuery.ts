// What the clinic's location is looked up by: the non-empty ones of its name, address and city.
export function locationQuery(clinicName: string, address: string, city: string): string {
  return [clinicName, address, city].filter((part) => part !== '').join(', ');
}
