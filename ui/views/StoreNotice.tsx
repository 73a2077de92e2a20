import { Cross } from "../icons";

export interface StoreNoticeProps {
  onDismiss: () => void;
}

/** One quiet line saying that this run's changes will not be stored, with a button that hides it. */
export function StoreNotice({ onDismiss }: StoreNoticeProps) {
  return (
    <div class="store-notice" role="status">
      <span>As alterações não serão guardadas.</span>
      <button type="button" aria-label="Dismiss" onClick={onDismiss}>
        <Cross />
      </button>
    </div>
  );
}
